# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing (Debian 12, as root or with sudo), configure and build.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 20
CMAKE_FLAGS ?=

.PHONY: run test bench sanitize fuzz deps configure build clean

deps:
	@bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the viewer and the fixture writer that makes the demo: no test programs.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target tovrin2 tovfixture
	bash tools/run-demo.sh $(BUILD)

test: build
	bash tools/run-tests.sh $(BUILD) $(JOBS)

bench: build
	$(BUILD)/bench/tovbench

# AddressSanitizer and UndefinedBehaviorSanitizer over the engine and format tests.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOV_SANITIZE=ON -DTOV_ENGINE_ONLY=ON -DTOV_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		bash tools/run-tests.sh $(ASAN_BUILD) $(JOBS)

# Every libFuzzer target for a bounded time, in parallel.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DTOV_FUZZ=ON -DTOV_ENGINE_ONLY=ON -DTOV_TESTS=OFF -DTOV_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
