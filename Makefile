# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test deps build test-cpp test-web test-e2e bench clean

deps:
	@bash tools/setup.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/host/shell/urokodel

test: build
	@$(MAKE) --no-print-directory test-cpp test-web test-e2e

test-cpp:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-web:
	node --test web/test/

test-e2e:
	@if [ -d tests/e2e/scenarios ]; then node --test --test-concurrency=1 tests/e2e/scenarios/; fi

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
