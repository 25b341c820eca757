# Two commands set everything up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds and starts ミラモ
#   make test   installs what is missing, builds and runs every test, then a short
#               fuzz pass (make fuzz)
#   make fuzz   builds the fuzz targets with clang in build-fuzz/ and runs each
#               FUZZ_RUNS times (make fuzz FUZZ_RUNS=1000000 for a long run)
BUILD     ?= build
BUILDTYPE ?= RelWithDebInfo
JOBS      ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS  ?= 4000

.PHONY: all deps configure build test fuzz run bench clean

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

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
