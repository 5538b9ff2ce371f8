# The commands a newcomer needs: `make run` and `make test`. Each sets up the machine first
# (missing Debian packages, the page's npm packages), so a fresh clone needs nothing else.

PRESET ?= dev
BUILD_DIR := build
FUZZ_SECONDS ?= 60
# The project-local Node that scripts/setup unpacks when the machine's own is too old.
export PATH := $(CURDIR)/.tools/node/bin:$(PATH)

.PHONY: all setup configure build run test bench fuzz clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run-program

test: build
	@ctest --preset $(PRESET)

bench: build
	@scripts/run-benchmarks

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@scripts/run-fuzzers $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD_DIR)
