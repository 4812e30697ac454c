# Fresh machine: `make run` (the child's road through the lobby) or `make test` (every suite, plain and sanitized).
BUILD     ?= build
SAN_BUILD ?= build-sanitized
TSAN_BUILD ?= build-tsan
JOBS      ?= $(shell nproc)
GENERATOR := -G Ninja

.PHONY: deps configure build run play gallery test test-plain test-sanitized test-tsan bench clean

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

test: test-plain test-sanitized test-tsan

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD)
