# The two commands of the README. Both install what they need first.
# CI (CI=true) builds the same way with warnings as errors.
PRESET ?= $(if $(CI),ci,dev)
JOBS ?= $(shell nproc)
# Tests spend much of their time waiting (timers, local servers, child processes).
TEST_JOBS ?= $(JOBS)
ARGS ?=

FUZZ_SECONDS ?= 60

.PHONY: deps build play test test-asan fuzz bench soak package clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

# Builds and runs the game: a window when there is a display, offscreen otherwise.
play: build
	./build/$(PRESET)/app/throwline $(ARGS)

# Builds and runs every test, then prints the summary.
test: build
	ctest --preset $(PRESET) -j $(TEST_JOBS)

test-asan:
	$(MAKE) test PRESET=asan

# Builds the fuzz targets in the sanitizer tree and runs each for FUZZ_SECONDS on its seeds.
fuzz:
	$(MAKE) build PRESET=asan
	./scripts/fuzz.sh $(FUZZ_SECONDS)

# The .deb in build/release/ (CPack, dependencies from shlibdeps).
package: deps
	cmake --preset release -DTHROWLINE_BENCH=OFF
	cmake --build --preset release -j $(JOBS) --target package

# Engine micro-benchmarks, then the whole game's figures (memory, start-up, frames, speed).
bench: build
	for b in ./build/$(PRESET)/bench/bench_*; do $$b; done
	./bench/game_bench.py ./build/$(PRESET)/app/throwline

# A thousand levels in one process: memory must stay flat.
soak: build
	./bench/soak.py ./build/$(PRESET)/app/throwline

clean:
	rm -rf build
