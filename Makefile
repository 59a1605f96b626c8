# Front door: `make run` and `make test`. Everything installs what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_ASAN_BUILD ?= build-asan-clang
FUZZ_BUILD ?= build-fuzz
# The compilers of `make test-sanitize`; each instruments differently and
# finds faults the other misses (clang: calls through a mismatched function type).
SANITIZE_WITH ?= gcc clang
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60
CLANG := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
TSAN_BUILD ?= build-tsan
# Line tables only: backtraces and sanitizer reports keep their file and line,
# and a build stays small enough for a small disk (full debug information
# makes each test binary several times larger).
DEBUG_INFO ?= -g1
FLAGS = -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" \
	-DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_INFO)" -DCMAKE_C_FLAGS_DEBUG="$(DEBUG_INFO)"

.PHONY: deps configure build run samples test test-sanitize sanitize-gcc sanitize-clang test-tsan fuzz bench bench-run gallery clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(FLAGS) -DQM_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/app/quillmere

# The framework's sample screens and toolkit demos (in the window when a
# display is there; headless, each sample in turn with a line for each).
samples: build
	@./$(BUILD)/app/quillmere --samples

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-sanitize: deps $(addprefix sanitize-,$(SANITIZE_WITH))

SANITIZE_RUN = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QM_SANITIZED=1 ctest --output-on-failure -j $(JOBS) --timeout 900

sanitize-gcc: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(FLAGS) -DQM_SANITIZE=ON -DQM_BENCH=OFF -DQM_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZE_RUN)

sanitize-clang: deps
	@cmake -S . -B $(CLANG_ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(FLAGS) $(CLANG) -DQM_SANITIZE=ON -DQM_BENCH=OFF -DQM_WERROR=ON >/dev/null
	@cmake --build $(CLANG_ASAN_BUILD) -j $(JOBS)
	@cd $(CLANG_ASAN_BUILD) && $(SANITIZE_RUN)

# Every screen and popup at every window size: $(BUILD)/gallery/<size>/*.png,
# a contact sheet and the layout findings per size. GALLERY_ARGS passes more
# options (--size WxH, --shot NAME, --language NAME; --list names the shots).
gallery: build
	@./$(BUILD)/tools/gallery/qm_gallery --out $(BUILD)/gallery --jobs $(JOBS) $(GALLERY_ARGS)

# libFuzzer (clang) with the address and undefined-behaviour sanitizers.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(FLAGS) $(CLANG) -DQM_SANITIZE=ON -DQM_FUZZ=ON -DQM_BENCH=OFF -DQM_WERROR=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# ThreadSanitizer over the services tests (advertising SDK threads, the
# analytics readiness worker, the notifications' bus thread); builds only them.
test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(FLAGS) -DQM_TSAN=ON -DQM_BENCH=OFF -DQM_WERROR=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target services_tests
	@cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" QM_HEADLESS=1 ./tests/services/services_tests --gtest_brief=1

# Benchmarks that open a window run under a virtual display when there is none.
bench: build
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1280x1024x24" $(MAKE) --no-print-directory bench-run; \
	else $(MAKE) --no-print-directory bench-run; fi

bench-run:
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && SDL_AUDIODRIVER=dummy "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
