# The two commands of the README, each doing every set-up step itself.
#   make run    build and start the drill
#   make test   build and run every test
PRESET := $(if $(CI),ci,default)
BUILD := $(if $(CI),build-ci,build)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: run test build setup install bench clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/src/kuku $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@./$(BUILD)/bench/terminal/kuku_terminal_bench ./$(BUILD)/src/kuku
	@./$(BUILD)/bench/terminal/kuku_question_bench ./$(BUILD)/src/kuku

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	@rm -rf build build-ci build-sanitize
