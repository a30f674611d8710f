# The two commands of the README, each doing every set-up step itself.
#   make run    build and start the drill
#   make test   build and run every test: the suite, the suite again under
#               AddressSanitizer and UndefinedBehaviorSanitizer, and the
#               fuzzers for a bounded time
# Also: make web (the page, in build-web/site/), make serve (it on
# http://127.0.0.1:8000), make bench, make fuzz FUZZ_SECONDS=N,
# make install PREFIX=... DESTDIR=..., make deb, make fixtures (records the
# start-up screen fixture anew), make clean. JOBS=N sets the build's parallel
# jobs (all cores by default).
# The build folders and their options are CMakePresets.json's; this file
# only puts the steps in order.
PRESET := $(if $(CI),ci,default)
BUILD := $(if $(CI),build-ci,build)
# The programs without the tests, in a folder of their own: make run and make
# install build no test, and leave none of the suite's binaries stale.
PROGRAMS := $(if $(CI),ci-programs,programs)
PROGRAMS_BUILD := $(if $(CI),build-ci-programs,build-programs)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 600

.PHONY: run test build programs setup setup-programs setup-web setup-deb install bench fuzz fixtures clean test-suite test-sanitize test-fuzz deb web serve

setup:
	@bash scripts/setup.sh

# What building the programs needs, and no more: a first make run installs
# no test tool, no browser, no emscripten and no packaging tools.
setup-programs:
	@bash scripts/setup.sh programs

# What building the page needs: emscripten, and what the native build of its
# font and icons needs; no test tool, no browser, no window library.
setup-web:
	@bash scripts/setup.sh web

# The packaging tools and debian/control's build-dependencies only.
setup-deb:
	@bash scripts/setup.sh deb

build: setup
	@cmake --preset $(PRESET) --log-level=NOTICE
	@cmake --build --preset $(PRESET) -j $(JOBS)

# The programs alone, configured without tests, benchmarks or tools: kuku,
# and kuku-window, which building kuku builds.
programs: setup-programs
	@cmake --preset $(PROGRAMS) --log-level=NOTICE
	@cmake --build --preset $(PROGRAMS) -j $(JOBS)

# The drill in the terminal it is typed in; ARGS=--window opens the window instead.
ARGS ?= --terminal
run: programs
	@./$(PROGRAMS_BUILD)/src/kuku $(ARGS)

test: test-suite test-sanitize test-fuzz

test-suite: build web
	@ctest --preset $(PRESET) -j $(JOBS)

test-sanitize: setup
	@cmake --preset sanitize --log-level=NOTICE
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

# Each fuzzer for 20 seconds in the tests; make fuzz runs them for longer.
test-fuzz: FUZZ_SECONDS = 20
test-fuzz fuzz: setup
	@cmake --preset fuzz -DKUKU_FUZZ_SECONDS=$(FUZZ_SECONDS) --log-level=NOTICE
	@cmake --build --preset fuzz -j $(JOBS)
	@ctest --preset fuzz -j $(JOBS)

fixtures: build
	@./$(BUILD)/tests/kuku_record_fixtures tests/fixtures

# The drills the benchmarks play keep their record in the build folder, not
# in the home of whoever runs them.
bench: export XDG_DATA_HOME = $(CURDIR)/$(BUILD)/bench/record
bench: build web
	@./$(BUILD)/bench/drill_bench
	@./$(BUILD)/bench/record_bench
	@bash bench/window/run.sh $(BUILD)
	@./$(BUILD)/bench/terminal/kuku_frame_bench
	@./$(BUILD)/bench/terminal/kuku_start_bench ./$(BUILD)/src/kuku /usr/games/arithmetic
	@./$(BUILD)/bench/terminal/kuku_terminal_bench ./$(BUILD)/src/kuku
	@./$(BUILD)/bench/terminal/kuku_question_bench ./$(BUILD)/src/kuku
	@./$(BUILD)/bench/terminal/kuku_record_session_bench ./$(BUILD)/src/kuku $(BUILD)/bench
	@node bench/web/page_bench.mjs

# The page, built by emscripten from the same sources, with the text font and
# the icons a native build of their own (without the window or the tests)
# makes for it.
WEB := $(if $(CI),ci-web,web)
web: setup-web
	@cmake --preset $(WEB)-inputs --log-level=NOTICE
	@cmake --build --preset $(WEB)-inputs -j $(JOBS)
	@emcmake cmake --preset $(WEB) --log-level=NOTICE
	@cmake --build --preset $(WEB) -j $(JOBS)

# Loopback only: the page is for this machine's browser until it is put on a
# web host.
serve: web
	@node scripts/serve_site.mjs build-web/site 127.0.0.1 8000

# Stripped here; CMake leaves the binaries as built, for packagers that
# strip by their own rules.
install: setup-programs
	@cmake --preset $(PROGRAMS) --log-level=NOTICE
	@cmake --build --preset $(PROGRAMS)-installed -j $(JOBS)
	@DESTDIR="$(DESTDIR)" cmake --install $(PROGRAMS_BUILD) --prefix $(PREFIX) --strip

# The Debian package kuku_<version>_<arch>.deb, in build-deb/.
deb: setup-deb
	@bash scripts/deb.sh $(JOBS)

clean:
	@rm -rf build build-*
