# Natter's everyday commands. Everything builds under build/ (the sanitizer
# build under build-asan/, fuzzing under build-fuzz/, benchmarks under
# build-bench/, the optimised build that is packaged under build-release/).
# The development builds treat warnings as errors; the release build does
# only when asked (`make package WERROR=ON`, as CI does).
CMAKE_GEN := -G Ninja
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
WERROR ?= OFF

DEV_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNATTER_WERROR=ON
ASAN_OPTIONS_CMAKE := -DCMAKE_BUILD_TYPE=Debug -DNATTER_SANITIZE=ON -DNATTER_WERROR=ON
FUZZ_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNATTER_FUZZ=ON -DNATTER_WERROR=ON
BENCH_OPTIONS := -DCMAKE_BUILD_TYPE=Release -DNATTER_BENCH=ON -DNATTER_WERROR=ON
RELEASE_OPTIONS := -DCMAKE_BUILD_TYPE=Release -DNATTER_WERROR=$(WERROR)

# $(call configure,DIR,OPTIONS): configures DIR when it is new or was
# configured with other options than these (they are kept in DIR).
define configure
	@grep -qsxF -- '$(2)' $(1)/.natter-options || \
	  { cmake -S . -B $(1) $(CMAKE_GEN) $(2) && echo '$(2)' > $(1)/.natter-options; }
endef

# $(call build_bench,TARGETS): the optimised benchmark build, only TARGETS.
define build_bench
	$(call configure,build-bench,$(BENCH_OPTIONS))
	cmake --build build-bench -j $(JOBS) --target $(1)
endef

.PHONY: all build run test install test-asan test-terminals fuzz bench check-hard \
	check-hard-builds fuzz-build release test-release package test-package bench-chat \
	bench-startup bench-peers clean

all: build

build:
	$(call configure,build,$(DEV_OPTIONS))
	cmake --build build -j $(JOBS)

# Starts Natter on the bundled Persian demo; the conversation log is written
# to build/demo/natter.log.
run: build
	cd build/demo && ../natter demo.set

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

# Natter in real terminal windows (xterm, xfce4-terminal, mlterm) under a
# virtual X display, each screenshot compared with the same cells shown with
# the terminal's reordering off; needs `scripts/install-deps --terminals`.
# Pictures of any difference are kept in build/test-terminals/.
test-terminals: build
	python3 tests/terminals/terminal_screens.py --build build

# Installs what `make build` built under $(DESTDIR)$(PREFIX): bin/natter,
# bin/natter-tools, share/natter/demo/, share/doc/natter/, the man pages and
# bash completion for natter-tools.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

test-asan:
	$(call configure,build-asan,$(ASAN_OPTIONS_CMAKE))
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 60
fuzz: fuzz-build
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Only the benchmark programs: the rest is tested by `make test`.
bench:
	$(call build_bench,kb_load kb_flood key_decode)
	scripts/run-benchmarks build-bench

# Exchanges per second against an older build's natter-tools, run in turn:
#   make bench-chat BASELINE=/path/to/old/build/natter-tools
bench-chat:
	test -n "$(BASELINE)" || { echo "usage: make bench-chat BASELINE=OLD_NATTER_TOOLS"; exit 2; }
	$(call build_bench,natter-tools)
	python3 bench/chat_pair.py $(BASELINE) build-bench/natter-tools $(BENCH_ARGS)

# From exec to the first prompt on the demo, and what it is spent on.
bench-startup:
	$(call build_bench,natter demo)
	python3 bench/startup.py build-bench/natter build-bench/demo

# Natter beside other chatbot engines (needs scripts/install-deps --peers).
bench-peers:
	$(call build_bench,natter-tools)
	cd bench/peers && npm ci --no-audit --no-fund
	python3 bench/peers/run_peers.py build-bench/natter-tools $(BENCH_ARGS)

# The long hardening run (README, docs/reliability.md): every fuzz target
# for FUZZ_SECONDS (600 here unless given) from its seed corpus, FUZZ_JOBS
# (3 unless given) at a time, then a flooding knowledge base, a 10 MB input
# line, a 100,000-exchange soak, 16 writers into one log and valgrind. Not
# part of `make test`.
check-hard: FUZZ_SECONDS = 600
check-hard: build
	$(MAKE) --no-print-directory check-hard-builds
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(or $(FUZZ_JOBS),3) scripts/check-hard

# The fuzzing build (clang) and the flooding benchmark that check-hard runs.
check-hard-builds:
	$(call build_bench,kb_flood)
	$(MAKE) --no-print-directory fuzz-build

# The libFuzzer targets, built with clang.
fuzz-build: export CXX = clang++
fuzz-build: export CC = clang
fuzz-build:
	$(call configure,build-fuzz,$(FUZZ_OPTIONS))
	cmake --build build-fuzz -j $(JOBS)

# The optimised build (-O3) that the package is made from.
release:
	$(call configure,build-release,$(RELEASE_OPTIONS))
	cmake --build build-release -j $(JOBS)

test-release: release
	ctest --test-dir build-release --output-on-failure -j $(JOBS)

# build-release/natter_1.11_<arch>.deb
package: release
	cd build-release && cpack -G DEB

# Unpacks the package into a scratch root and runs what it installed.
test-package: package
	tests/package/test-package build-release

clean:
	rm -rf build build-asan build-fuzz build-bench build-release
