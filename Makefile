# The two commands of the README. Both install what they need first.
# CI (CI=true) builds the same way with warnings as errors.
PRESET ?= $(if $(CI),ci,dev)
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build play test test-asan bench package clean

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
	ctest --preset $(PRESET) -j $(JOBS)

test-asan:
	$(MAKE) test PRESET=asan

# The .deb in build/release/ (CPack, dependencies from shlibdeps).
package: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target package

bench: build
	for b in ./build/$(PRESET)/bench/bench_*; do $$b; done

clean:
	rm -rf build
