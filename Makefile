# Front door: `make run` and `make test`. Everything installs what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: deps configure build run test test-sanitize bench gallery clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/app/quillmere

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QM_SANITIZED=1 ctest --output-on-failure -j $(JOBS) --timeout 900

# Every screen and popup at every window size: $(BUILD)/gallery/<size>/*.png,
# a contact sheet and the layout findings per size. GALLERY_ARGS passes more
# options (--size WxH, --shot NAME, --language NAME; --list names the shots).
gallery: build
	@./$(BUILD)/tools/gallery/qm_gallery --out $(BUILD)/gallery --jobs $(JOBS) $(GALLERY_ARGS)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
