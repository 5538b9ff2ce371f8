# The commands a newcomer needs: `make run` and `make test`. Each sets up the machine first
# (missing Debian packages, the page's npm packages), so a fresh clone needs nothing else.
# `make install`, `make uninstall` and `make package` use the release build (build/release),
# which carries no path of this machine. `make release` makes it, as the user; `install` and
# `uninstall` only copy and remove files, so that `sudo make install` runs no set-up and no
# build as root in the user's tree.

PRESET ?= dev
BUILD_DIR := build
RELEASE_DIR := $(BUILD_DIR)/release
FUZZ_SECONDS ?= 60
# Crash states checked per protocol by `make crash-check`; empty: every one.
CRASH_STATES ?=
PREFIX ?= /usr/local
DESTDIR ?=
# The project-local Node that scripts/setup unpacks when the machine's own is too old.
export PATH := $(CURDIR)/.tools/node/bin:$(PATH)

.PHONY: all setup configure build run test bench fuzz crash-check release install uninstall package clean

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
	@rm -rf $(BUILD_DIR)/test-results
	@ctest --preset $(PRESET) || { node scripts/summarize-test-failures.mjs $(BUILD_DIR); exit 1; }

bench: build
	@scripts/run-benchmarks

crash-check: build
	@$(BUILD_DIR)/crash_check/fuelog_crash_check $(if $(CRASH_STATES),--states-per-protocol $(CRASH_STATES))

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@scripts/run-fuzzers $(FUZZ_SECONDS)

release: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release

install:
	@scripts/install $(RELEASE_DIR) "$(PREFIX)" "$(DESTDIR)"

uninstall:
	@scripts/uninstall $(RELEASE_DIR) "$(PREFIX)" "$(DESTDIR)"

package: release
	@scripts/make-package $(RELEASE_DIR) .

clean:
	@rm -rf $(BUILD_DIR) fuelog_*.deb
