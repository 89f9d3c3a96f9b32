# Natter's everyday commands. Everything builds under build/ (the sanitizer
# build under build-asan/, fuzzing under build-fuzz/, benchmarks under
# build-bench/).
CMAKE_GEN := -G Ninja
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-asan fuzz bench bench-chat bench-startup bench-peers clean

all: build

build/build.ninja:
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: build/build.ninja
	cmake --build build -j $(JOBS)

# Starts Natter on the bundled Persian demo; the conversation log is written
# to build/demo/natter.log.
run: build
	cd build/demo && ../natter demo.set

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

build-asan/build.ninja:
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DNATTER_SANITIZE=ON

test-asan: build-asan/build.ninja
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 60
build-fuzz/build.ninja:
	CXX=clang++ CC=clang cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNATTER_FUZZ=ON

fuzz: build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

build-bench/build.ninja:
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DNATTER_BENCH=ON

# Only the benchmark programs: the rest is tested by `make test`.
bench: build-bench/build.ninja
	cmake --build build-bench -j $(JOBS) --target kb_load
	scripts/run-benchmarks build-bench

# Exchanges per second against an older build's natter-tools, run in turn:
#   make bench-chat BASELINE=/path/to/old/build/natter-tools
bench-chat: build-bench/build.ninja
	test -n "$(BASELINE)" || { echo "usage: make bench-chat BASELINE=OLD_NATTER_TOOLS"; exit 2; }
	cmake --build build-bench -j $(JOBS) --target natter-tools
	python3 bench/chat_pair.py $(BASELINE) build-bench/natter-tools $(BENCH_ARGS)

# From exec to the first prompt on the demo, and what it is spent on.
bench-startup: build-bench/build.ninja
	cmake --build build-bench -j $(JOBS) --target natter demo
	python3 bench/startup.py build-bench/natter build-bench/demo

# Natter beside other chatbot engines (needs scripts/install-deps --peers).
bench-peers: build-bench/build.ninja
	cmake --build build-bench -j $(JOBS) --target natter-tools
	cd bench/peers && npm ci --no-audit --no-fund
	python3 bench/peers/run_peers.py build-bench/natter-tools $(BENCH_ARGS)

clean:
	rm -rf build build-asan build-fuzz build-bench
