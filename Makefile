# Fresh machine: `make run` (the child's road through the lobby) or `make test` (every suite, plain and sanitized).
BUILD     ?= build
SAN_BUILD ?= build-sanitized
TSAN_BUILD ?= build-tsan
PLATFORM_BUILD ?= build-platform
FUZZ_BUILD ?= build-fuzz
RELEASE_BUILD ?= build-release
# Seconds each fuzz target runs: briefly in `make test`, long in `make fuzz`.
FUZZ_SMOKE_SECONDS ?= 10
FUZZ_SECONDS ?= 600
FUZZERS := fuzz_json fuzz_bundle fuzz_scene_document fuzz_head fuzz_zip fuzz_savestore fuzz_host_reply fuzz_field_records
JOBS      ?= $(shell nproc)
GENERATOR := -G Ninja

.PHONY: deps configure build build-release run play gallery test test-plain test-platform test-sanitized test-tsan fuzz-build fuzz-smoke fuzz bench clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The child's road headless: the content server over $(BUILD)/content, the welcome, loading and lobby
# screens tapped through, a town delivered, played and cleared, a picture of each stage and a summary.
# Options go in RUN_ARGS, e.g. make run RUN_ARGS="--town town_harbor".
RUN_ARGS ?=
run: build
	$(BUILD)/app/lobby $(RUN_ARGS)

# The lobby in a window with sound over the simulated host and the content server: the mouse is the
# finger, the wheel scrolls, closing the window quits. Options go in PLAY_ARGS, e.g.
# make play PLAY_ARGS="--device phone" or PLAY_ARGS="--screen 1600x900 --safe-area 80,0,80,40".
PLAY_ARGS ?=
play: build
	$(BUILD)/app/lobby --window $(PLAY_ARGS)

# A picture of every lobby panel at a notched phone's and a tablet's size, with a contact sheet:
# $(BUILD)/gallery/index.html.
gallery: build
	$(BUILD)/app/lobby --gallery $(BUILD)/gallery

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# platform/ alone, in a tree where no folder above it is configured, so none can be built or linked by its
# suites; the plain tree leaves the compiler cache warm, so this takes seconds.
test-platform: deps
	@cmake -S . -B $(PLATFORM_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOBBY_PLATFORM_ONLY=ON >/dev/null
	@cmake --build $(PLATFORM_BUILD) -j $(JOBS)
	ctest --test-dir $(PLATFORM_BUILD) --output-on-failure -j $(JOBS)

# The Release type (-O3) in a tree of its own: the optimiser raises warnings of its own, so it is
# compiled on every run; its suites and benchmarks are left out, the plain tree runs those.
build-release: deps
	@cmake -S . -B $(RELEASE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DLOBBY_BENCH=OFF \
	  -DLOBBY_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)

# The sanitized tree skips the benchmarks: it only runs the suites.
test-sanitized: deps
	@cmake -S . -B $(SAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLOBBY_SANITIZE=ON -DLOBBY_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# ThreadSanitizer over the one place threads meet: the host's deliveries into the bridge.
test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOBBY_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets of fuzz/ (libFuzzer, clang) in a small tree of their own, under AddressSanitizer and
# UndefinedBehaviorSanitizer. Each runs over its seeds in fuzz/corpus and what it found before in
# $(FUZZ_BUILD)/corpus; a crash fails the run and keeps its input in $(FUZZ_BUILD)/crashes.
fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLOBBY_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

define run_fuzzers
	@mkdir -p $(FUZZ_BUILD)/crashes
	@for f in $(FUZZERS); do \
	  echo "== $$f ($(1) s)"; mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
	  $(FUZZ_BUILD)/fuzz/$$f -max_total_time=$(1) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$f- $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f \
	    2>$(FUZZ_BUILD)/$$f.log || { tail -n 60 $(FUZZ_BUILD)/$$f.log; exit 1; }; \
	  grep -E "^stat::number_of_executed_units" $(FUZZ_BUILD)/$$f.log || true; \
	done
endef

fuzz-smoke: fuzz-build
	$(call run_fuzzers,$(FUZZ_SMOKE_SECONDS))

fuzz: fuzz-build
	$(call run_fuzzers,$(FUZZ_SECONDS))

test: test-plain test-platform build-release test-sanitized test-tsan fuzz-smoke

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD) $(PLATFORM_BUILD) $(RELEASE_BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
