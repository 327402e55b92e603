# The two set-up commands are `make run` and `make test`; the rest serve development.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_BENCH ?= build-bench
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN  := -G Ninja

.PHONY: all deps build run test test-asan bench format clean

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash tools/run.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQV_WERROR=ON -DQV_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

.PHONY: soak fuzz fuzz-ci fuzz-build

# The kill-during-save test with many more kills than `make test` makes.
SOAK_KILLS ?= 1000
soak: build
	QV_KILLS=$(SOAK_KILLS) ctest --test-dir $(BUILD) --output-on-failure -V -R KillDuringSave

BUILD_FUZZ ?= build-fuzz

# libFuzzer on the script's read-save-read round trip, seeded from tests/fuzz/corpus. New
# inputs it finds go to $(BUILD_FUZZ)/corpus; `make fuzz` runs for FUZZ_SECONDS.
FUZZ_SECONDS ?= 600
FUZZ_RUN = mkdir -p $(BUILD_FUZZ)/corpus && $(BUILD_FUZZ)/bin/script_roundtrip_fuzz -print_final_stats=1 \
	-max_len=65536 -timeout=30 -dict=tests/fuzz/script.dict $(BUILD_FUZZ)/corpus tests/fuzz/corpus
fuzz-build: deps
	cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target script_roundtrip_fuzz

fuzz-ci: fuzz-build
	$(FUZZ_RUN) -max_total_time=60

fuzz: fuzz-build
	$(FUZZ_RUN) -max_total_time=$(FUZZ_SECONDS)

bench: deps
	cmake -S . -B $(BUILD_BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@bash tools/run-bench.sh $(BUILD_BENCH)

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_BENCH) $(BUILD_WINDOWS)

.PHONY: deps-windows test-windows

BUILD_WINDOWS ?= build-windows

# The savegame library and its tests cross-compiled for 64-bit Windows with mingw-w64 and run
# under Wine; the Qt parts are not built for Windows here.
deps-windows:
	@bash tools/install-deps.sh --windows

test-windows: deps-windows
	cmake -S . -B $(BUILD_WINDOWS) $(CMAKE_GEN) --toolchain cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON -DQV_SCRIPT_ONLY=ON
	cmake --build $(BUILD_WINDOWS) -j $(JOBS)
	@bash tools/test-windows.sh $(BUILD_WINDOWS) -j $(JOBS)
