# Two commands set everything up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds and starts ミラモ
#   make test   installs what is missing, builds and runs every test, then a short
#               fuzz pass (make fuzz)
#   make fuzz   builds the fuzz targets with clang in build-fuzz/ and runs each
#               FUZZ_RUNS times (make fuzz FUZZ_RUNS=1000000 for a long run)
# and, once built:
#   make install [PREFIX=...]   installs into PREFIX (default ~/.local)
#   make uninstall              removes what the last make install put there
#   make package                builds the Debian package in $(BUILD)
BUILD     ?= build
BUILDTYPE ?= RelWithDebInfo
JOBS      ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS  ?= 4000
PREFIX    ?= $(HOME)/.local

.PHONY: all deps configure build test fuzz run bench install uninstall package clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILDTYPE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory fuzz

fuzz: deps
	@FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_RUNS)

run: build
	@scripts/run.sh $(BUILD)

bench: build
	@scripts/bench.sh $(BUILD)

install: build
	@scripts/install.sh "$(BUILD)" "$(PREFIX)"

uninstall:
	@scripts/uninstall.sh "$(BUILD)/installed"

package: build
	@cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
