# Natter's everyday commands. Everything builds under build/ (the sanitizer
# build under build-asan/, fuzzing under build-fuzz/, benchmarks under
# build-bench/).
CMAKE_GEN := -G Ninja
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-asan test-terminals fuzz bench clean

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

# Natter in real terminal windows (xterm, xfce4-terminal, mlterm) under a
# virtual X display, each screenshot compared with the same cells drawn with
# the terminal's reordering off; needs `scripts/install-deps --terminals`.
# Pictures of any difference are kept in build/test-terminals/.
test-terminals: build
	python3 tests/terminals/terminal_screens.py --build build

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

clean:
	rm -rf build build-asan build-fuzz build-bench
