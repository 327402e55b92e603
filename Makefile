# The two set-up commands are `make run` and `make test`; the rest serve development.
# Every build's settings are the presets of CMakePresets.json; each target names its preset,
# whose folder is build, build-asan, build-bench, build-fuzz or build-windows.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test test-asan bench format format-check clean

all: build

deps:
	@bash tools/install-deps.sh

build/build.ninja: | deps
	cmake --preset default

build: deps build/build.ninja
	cmake --build --preset default -j $(JOBS)

run: build
	@bash tools/run.sh build

test: build
	ctest --preset default -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

.PHONY: soak fuzz fuzz-ci fuzz-build

# The kill-during-save test with many more kills than `make test` makes.
SOAK_KILLS ?= 1000
soak: build
	QV_KILLS=$(SOAK_KILLS) ctest --preset default -V -R KillDuringSave

# libFuzzer on the script's read-save-read round trip, seeded from tests/fuzz/corpus. New
# inputs it finds go to build-fuzz/corpus; `make fuzz` runs for FUZZ_SECONDS.
FUZZ_SECONDS ?= 600
FUZZ_RUN = mkdir -p build-fuzz/corpus && build-fuzz/bin/script_roundtrip_fuzz -print_final_stats=1 \
	-max_len=65536 -timeout=30 -dict=tests/fuzz/script.dict build-fuzz/corpus tests/fuzz/corpus
fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz-ci: fuzz-build
	$(FUZZ_RUN) -max_total_time=60

fuzz: fuzz-build
	$(FUZZ_RUN) -max_total_time=$(FUZZ_SECONDS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@bash tools/run-bench.sh build-bench

# The code's one format, with the clang-format that tools/install-deps.sh installs.
FORMAT_FILES = find src tests bench -name '*.cpp' -o -name '*.h'
format: deps
	$(FORMAT_FILES) | xargs clang-format -i

format-check: deps
	$(FORMAT_FILES) | xargs clang-format --dry-run --Werror

clean:
	rm -rf build build-debug build-asan build-bench build-fuzz build-windows

.PHONY: deps-windows test-windows

# The savegame library and its tests cross-compiled for 64-bit Windows with mingw-w64 and run
# under Wine; the Qt parts are not built for Windows here.
deps-windows:
	@bash tools/install-deps.sh --windows

test-windows: deps-windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	@bash tools/test-windows.sh -j $(JOBS)
