# Front door: `make` builds, `make test` runs every test, `make planet` renders planet.png.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: all setup build test test-default test-asan test-tsan test-browser studio planet bench format clean
.PHONY: build-windows build-macos test-windows check-modules dist
.PHONY: build-linux-arm64 test-linux-arm64 test-linux-arm64-all test-identical

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

test: test-default test-browser test-asan test-tsan test-windows test-linux-arm64 check-modules \
	test-identical

test-default: build
	ctest --preset default -j $(JOBS)

# The studio's page in Debian's Chromium, headless, driven by playwright-core (package-lock.json).
test-browser: build
	node --test standin/studio/browser_test/

test-asan: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# ThreadSanitizer runs only the tests labelled concurrency, so it builds only their programs.
TSAN_TARGETS := standin_services_concurrency_test standin_scene_test \
	standin_render_concurrency_test standin_scene_render_concurrency_test standin_studio_test

test-tsan: setup
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TARGETS)
	ctest --preset tsan -j $(JOBS)

# libFuzzer targets (clang), one per kind of input the command line reads. `make fuzz` runs each
# for FUZZ_SECONDS on its seeds (fuzz/corpus) and what earlier runs found (build/fuzz/corpus);
# an input that breaks a target is kept in build/fuzz/artifacts. `make test` runs each a few
# seconds from the seeds alone.
.PHONY: fuzz build-fuzz test-fuzz
test: test-fuzz

FUZZ_TARGETS := scene preset setting resource_folder
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS := 5
FUZZ_RUN = build/fuzz/fuzz/$${target}_fuzz -dict=fuzz/verdanta.dict -timeout=10 \
	-print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/$${target}-

# Only the fuzz targets (and the module they load): the other suites build the tests.
build-fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzz) verdanta_module

fuzz: build-fuzz
	@mkdir -p build/fuzz/artifacts
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$target; \
	  $(FUZZ_RUN) -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus/$$target \
	    fuzz/corpus/$$target || exit 1; \
	done

# New inputs go to the first folder: a scratch one, so that the seeds stay as they are.
test-fuzz: build-fuzz
	@mkdir -p build/fuzz/artifacts
	@for target in $(FUZZ_TARGETS); do \
	  rm -rf build/fuzz/test-corpus/$$target && mkdir -p build/fuzz/test-corpus/$$target; \
	  $(FUZZ_RUN) -max_total_time=$(FUZZ_TEST_SECONDS) build/fuzz/test-corpus/$$target \
	    fuzz/corpus/$$target 2>build/fuzz/$$target.log || \
	    { tail -40 build/fuzz/$$target.log; exit 1; }; \
	  grep -h '^stat::number_of_executed_units' build/fuzz/$$target.log | \
	    sed "s/^stat::number_of_executed_units:/fuzz $$target: runs/"; \
	done

# The deliverables for Windows x64 and macOS arm64, cross-built on this Linux machine.
# Building lists the tests through Wine: its server ends with the build, as with the tests.
build-windows: setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS); status=$$?; \
	  scripts/wine_run.sh build/windows/wine-prefix --stop; exit $$status

build-macos: setup
	cmake --preset macos >/dev/null
	cmake --build --preset macos -j $(JOBS)

# The stand-in host and every test, built for Windows and run under Wine.
test-windows: build-windows
	ctest --preset windows -j $(JOBS); status=$$?; \
	  scripts/wine_run.sh build/windows/wine-prefix --stop; exit $$status

# Linux arm64, built with clang as the macOS module is, run under qemu-user: where arm64 code
# runs before it ships. `make test` builds and runs the module's tests in both flavours, and
# what the render, the build comparison and the module check use; `make test-linux-arm64-all`
# every test of the stand-in too (several minutes more: emulated code runs several times slower).
ARM64_TARGETS := verdanta verdanta_module verdanta_module_windows verdanta_module_macos \
	verdanta_module_test_windows verdanta_module_test_macos
# A full-size render takes minutes under qemu, so the default planet is rendered smaller.
ARM64_RENDER := scripts/qemu_run.sh build/linux-arm64/standin/verdanta render --width 160 \
	--height 120 -o build/linux-arm64/planet.png

build-linux-arm64: setup
	cmake --preset linux-arm64 >/dev/null
	cmake --build --preset linux-arm64 -j $(JOBS) --target $(ARM64_TARGETS)

test-linux-arm64: build-linux-arm64
	ctest --preset linux-arm64 -j $(JOBS) -R '^(windows|macos)\.'
	$(ARM64_RENDER)

test-linux-arm64-all: build-linux-arm64
	cmake --build --preset linux-arm64 -j $(JOBS)
	ctest --preset linux-arm64 -j $(JOBS)
	$(ARM64_RENDER)

# One planet on every build: the same scenes as float maps, bit for bit, in both flavours.
test-identical: build build-windows build-linux-arm64
	scripts/compare_builds.sh build/identical default windows linux-arm64; status=$$?; \
	  scripts/wine_run.sh build/windows/wine-prefix --stop; exit $$status

WINDOWS_MODULE := build/windows/plugins/Verdanta/Verdanta.xdl64
MACOS_MODULE := build/macos/plugins/Verdanta/VerdantaR2026.xlib
LINUX_MODULE := build/default/plugins/Verdanta/Verdanta.so
LINUX_ARM64_MODULE := build/linux-arm64/plugins/Verdanta/Verdanta.so
LINUX_FLAVOUR = $(shell sed -n 's/^VERDANTA_FLAVOUR:STRING=//p' build/default/CMakeCache.txt)

# Each module file as the host meets it: format, exports, what it needs of the system, flavour.
check-modules: build build-windows build-macos build-linux-arm64
	scripts/check_module.sh windows windows $(WINDOWS_MODULE)
	scripts/check_module.sh macos macos $(MACOS_MODULE)
	scripts/check_module.sh linux $(LINUX_FLAVOUR) $(LINUX_MODULE)
	scripts/check_module.sh linux macos $(LINUX_ARM64_MODULE)
	scripts/check_module_test.sh

VERSION := $(shell sed -n 's/^project.Verdanta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# One archive per platform, each holding the plug-in folder Verdanta/ (module file and res/).
dist: check-modules
	rm -rf dist
	scripts/pack_plugin.sh $(WINDOWS_MODULE) dist/Verdanta-$(VERSION)-windows-x64.zip
	scripts/pack_plugin.sh $(MACOS_MODULE) dist/Verdanta-$(VERSION)-macos-arm64.zip
	scripts/pack_plugin.sh $(LINUX_MODULE) dist/Verdanta-$(VERSION)-linux-x86_64.tar.gz

# Only what the planet needs, packages and targets: quick on a fresh machine.
planet:
	@scripts/setup.sh planet
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target verdanta verdanta_module
	build/default/standin/verdanta render -o planet.png

studio: build
	build/default/standin/verdanta studio

bench: build
	build/default/bench/verdanta_bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build dist
