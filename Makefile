# make test  — install what is missing, build both trees, run every test
# make run   — install what is missing, build the program alone and start
#              it under Wine (on the display in DISPLAY)
# make bench — build and run the benchmarks (native, release)
# make bench-win64 — build and run the Windows benchmarks under Wine
# make fuzz  — run a longer fuzzing campaign (native, clang); FUZZ_SECONDS
#              per fuzzer, FUZZ_ARGS passed on (e.g. -rss_limit_mb=512)
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# Programs under Wine wait on Wine's server, the X server and their own
# timers part of the time: one more at once than JOBS keeps the cores busy.
WINE_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))
# Unity builds compile each target in batches (see cmake/Settings.cmake);
# UNITY=OFF gives one translation unit per source for incremental work.
UNITY ?= ON
# Native debug info: line tables are what sanitizer reports need, and cost a
# quarter less to compile than full -g; DEBUGINFO=-g for a debugger session.
DEBUGINFO ?= -g1
# A hung test fails after this many seconds (entries may set their own).
TEST_TIMEOUT ?= 900
BUILD ?= build
CACHE ?= $(HOME)/.cache/tarvelin
export CCACHE_DIR ?= $(CACHE)/ccache
export CCACHE_MAXSIZE ?= 5G
# Hits across clones in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
NATIVE := $(BUILD)/native
WIN64 := $(BUILD)/win64
BENCHDIR := $(BUILD)/bench
FUZZDIR := $(BUILD)/fuzz
TSANDIR := $(BUILD)/tsan

.PHONY: test deps deps-once mingw-deps native win64 native-config win64-config test-native test-win64 bench bench-win64 fuzz run clean

# The stages, with the codec libraries beside the native build and the
# native tests beside the Wine stage (see the script).
test:
	@MAKE='$(MAKE)' bash scripts/make-test.sh $(BUILD) $(NATIVE) $(WIN64)

# Steps leave stamps, so that `make test` and `make run` repeat none whose
# result is present: the packages once per version of their list (`make
# deps` checks again), the codec libraries once per recipe (the script's
# own stamp), a tree's configuration once per set of options (later changes
# to CMakeLists are picked up by the build itself).
DEPS_STAMP := $(CACHE)/deps-$(shell sha256sum scripts/install-deps.sh | cut -c1-10).stamp

deps:
	bash scripts/install-deps.sh
	@mkdir -p $(CACHE) && touch $(DEPS_STAMP)

deps-once:
	@[ -f $(DEPS_STAMP) ] || $(MAKE) --no-print-directory deps

mingw-deps:
	@mkdir -p $(CACHE)
	bash scripts/build-mingw-deps.sh $(CACHE) > $(CACHE)/mingw-deps.path.new
	@mv $(CACHE)/mingw-deps.path.new $(CACHE)/mingw-deps.path

# configure TREE OPTIONS...: runs cmake when the tree has no build files or
# was configured with other options.
configure = @opts='$(2)'; \
	if [ ! -f $(1)/build.ninja ] || [ "$$(cat $(1)/.tv-options 2>/dev/null)" != "$$opts" ]; then \
	  echo "configuring $(1)"; \
	  cmake -S . -B $(1) -G Ninja $(2) >/dev/null && echo "$$opts" > $(1)/.tv-options; \
	fi

NATIVE_OPTIONS = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 $(DEBUGINFO)" \
	-DTV_SANITIZE=ON -DTV_WERROR=ON -DTV_FUZZ_SEEDS=ON -DTV_UNITY=$(UNITY)
WIN64_OPTIONS = -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	-DTV_WERROR=ON -DTV_UNITY=$(UNITY) -DTV_MINGW_DEPS="$(shell cat $(CACHE)/mingw-deps.path 2>/dev/null)"

native-config:
	$(call configure,$(NATIVE),$(NATIVE_OPTIONS))

native: native-config
	cmake --build $(NATIVE) -j $(JOBS)

# LeakSanitizer ends each native test with a report of what it left
# allocated; on whatever the environment says.
test-native:
	cd $(NATIVE) && set -o pipefail && export ASAN_OPTIONS=$${ASAN_OPTIONS:+$$ASAN_OPTIONS:}detect_leaks=1 && \
	  ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) | tee ctest.log

win64-config:
	$(call configure,$(WIN64),$(WIN64_OPTIONS))

win64: win64-config
	cmake --build $(WIN64) -j $(JOBS)

# No retries: a test that fails once fails the run.
# The registry settings are imported first and the server ended, which
# writes them to the prefix's files: a program with a prefix of its own
# (TV_WINE_OWN) copies those files, and a running server saves only every
# half minute. Then one persistent server for the run.
test-win64:
	@TV_WINEPREFIX=$(abspath $(WIN64))/wineprefix bash scripts/wine-run.sh --init
	@export TV_WINEPREFIX=$(abspath $(WIN64))/wineprefix; \
	  bash scripts/wine-run.sh --unmanaged $$(ls $(WIN64)/framework/tests/framework_*_tests.exe $(WIN64)/imagelib/win/tarvlib_win_tests.exe \
	    $(WIN64)/imagelib/twain/tarvlib_twain_win_tests.exe $(WIN64)/engine/host/tests/engine_host_*_tests.exe $(WIN64)/app/shell/tests/app_shell_tests.exe $(WIN64)/app/shell/tests/menu_enable_tests.exe $(WIN64)/app/shell/tests/filters/filter_runner_tests.exe $(WIN64)/app/shell/tests/filters/photo_noise_commands_tests.exe $(WIN64)/app/shell/tests/filters/block_commands_tests.exe $(WIN64)/app/shell/tests/filters/tone_blur_commands_tests.exe \
	    $(WIN64)/app/shell/tests/color/ui_color_adjust_win_tests.exe $(WIN64)/filters/dialogs/tests/filter_dialogs_tests.exe \
	    $(WIN64)/filters/dialogs/tests/filter_value_dialogs_tests.exe $(WIN64)/filters/dialogs/tests/filter_commands_tests.exe \
	    $(WIN64)/ui/color/box/tests/ui_color_win_tests.exe $(WIN64)/ui/books/tests/ui_books_win_tests.exe $(WIN64)/ui/books/box/tests/ui_books_box_win_tests.exe \
	    $(WIN64)/ui/palettes/tests/ui_palettes_win_tests.exe $(WIN64)/app/shell/tests/generators/generators_win_tests.exe \
	    $(WIN64)/app/shell/tests/generators/text3d_command_tests.exe 2>/dev/null); \
	  bash scripts/wine-run.sh --native-dll wintab32 $$(ls $(WIN64)/engine/host/tests/engine_host_tablet_tests.exe 2>/dev/null); \
	  bash scripts/wine-run.sh --native-dll twain_32 $$(ls $(WIN64)/imagelib/twain/tarvlib_twain_win_tests.exe $(WIN64)/app/shell/tests/app_shell_tests.exe 2>/dev/null); \
	  bash scripts/wine-run.sh --kill >/dev/null 2>&1; \
	  bash scripts/wine-run.sh --server; \
	  cd $(WIN64) && ctest --output-on-failure -j $(WINE_JOBS) --timeout $(TEST_TIMEOUT) | tee ctest.log; \
	    rc=$${PIPESTATUS[0]}; \
	  bash $(CURDIR)/scripts/wine-run.sh --kill >/dev/null 2>&1; exit $$rc

# The program on the user's display, in the win64 tree's Wine prefix: on a
# fresh machine it first installs the packages and cross-builds the codec
# libraries; it builds the program folder only, no test.
run:
	@bash scripts/has-display.sh || { \
	  echo "make run: no X display (set DISPLAY to a running X server)" >&2; exit 1; }
	@$(MAKE) --no-print-directory deps-once
	@$(MAKE) --no-print-directory mingw-deps
	@$(MAKE) --no-print-directory win64-config
	cmake --build $(WIN64) -j $(JOBS) --target program
	@TV_WINEPREFIX=$(abspath $(WIN64))/wineprefix bash scripts/wine-run.sh --init
	TV_WINEPREFIX=$(abspath $(WIN64))/wineprefix bash scripts/wine-run.sh \
	  $(WIN64)/program/Tarvelin.exe $(ARGS)

tsan:
	cmake -S . -B $(TSANDIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_TSAN=ON -DTV_UNITY=$(UNITY) >/dev/null
	cmake --build $(TSANDIR) --target thread_tests -j $(JOBS)
	cd $(TSANDIR) && ctest --output-on-failure -j $(JOBS) -L tsan

bench: deps
	bash scripts/install-bench-deps.sh
	cmake -S . -B $(BENCHDIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_BENCH=ON >/dev/null
	cmake --build $(BENCHDIR) -j $(JOBS)
	@for b in $(BENCHDIR)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done

# The benchmarks that measure Windows' own calls, in the Windows tree (built
# outside `all`) once the benchmark library's source is fetched.
bench-win64: win64-config
	src=$$(bash scripts/fetch-benchmark-source.sh $(CACHE)) && cmake -DTV_BENCHMARK_SOURCE="$$src" $(WIN64) >/dev/null
	cmake --build $(WIN64) -j $(JOBS) --target win_benchmarks
	@TV_WINEPREFIX=$(abspath $(WIN64))/wineprefix bash scripts/wine-run.sh --init
	@for b in $(WIN64)/bench/*_bench.exe; do \
	  TV_WINEPREFIX=$(abspath $(WIN64))/wineprefix bash scripts/wine-run.sh "$$b" || exit 1; done

fuzz: deps-once
	bash scripts/install-fuzz-deps.sh
	CC=clang CXX=clang++ cmake -S . -B $(FUZZDIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_FUZZ=ON -DTV_UNITY=$(UNITY) >/dev/null
	cmake --build $(FUZZDIR) --target fuzzers -j $(JOBS)
	@# New inputs go to the build's corpus; the committed seeds are only read.
	@for f in $(FUZZDIR)/fuzz/fuzz_*; do [ -x "$$f" ] || continue; \
	  n=$$(basename $$f | sed 's/^fuzz_//'); mkdir -p $(FUZZDIR)/corpus/$$n; \
	  echo "== $$n"; "$$f" -max_total_time=$${FUZZ_SECONDS:-60} $(FUZZ_ARGS) $(FUZZDIR)/corpus/$$n $(CURDIR)/fuzz/corpus/$$n || exit 1; done

clean:
	rm -rf $(BUILD)
