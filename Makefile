# Fresh machine: `make run` (the lobby) or `make test` (every suite, plain and sanitized).
BUILD     ?= build
SAN_BUILD ?= build-sanitized
JOBS      ?= $(shell nproc)
GENERATOR := -G Ninja

.PHONY: deps configure build run test test-plain test-sanitized bench clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/lobby

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The sanitized tree skips the benchmarks: it only runs the suites.
test-sanitized: deps
	@cmake -S . -B $(SAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLOBBY_SANITIZE=ON -DLOBBY_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

test: test-plain test-sanitized

bench: build
	$(BUILD)/bench/bench_msg

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
