# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test deps build test-cpp test-web test-e2e synth bench clean package

deps:
	@bash tools/setup.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# As root (a build machine, a container) the web engine's sandbox can't run; the program itself
# refuses to start as root, so this developer command switches the sandbox off and says so.
run: build
	@if [ "$$(id -u)" = 0 ]; then \
	  echo "make run: running as root, the web engine's sandbox is off for this run"; \
	  QTWEBENGINE_DISABLE_SANDBOX=1 $(BUILD)/host/shell/urokodel; \
	else $(BUILD)/host/shell/urokodel; fi

test: build
	@$(MAKE) --no-print-directory test-cpp test-web test-e2e

# A test that hangs fails by name after these limits instead of holding the whole run.
test-cpp:
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)

test-web:
	node --test --test-timeout=300000 web/test/

test-e2e:
	@if [ -d tests/e2e/scenarios ]; then node --test --test-concurrency=1 --test-timeout=900000 tests/e2e/scenarios/; fi

# The Debian package of the desktop program, in $(BUILD).
package: build
	@cd $(BUILD) && cpack -G DEB

# The synthetic journals later suites and benchmarks use; generated, never committed.
synth:
	@node bench/synth/generate.js --size typical --seed 1 --out $(BUILD)/synth/typical.json
	@node bench/synth/generate.js --size large --seed 1 --out $(BUILD)/synth/large.json

bench: build synth
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
