# A thin layer over CMake: each target installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench build dist deps configure clean

# Opens the demo sequence in KadrixV2.exe; without a display, exports it
# through the window under Xvfb and checks the video.
run: build
	@tools/run-demo $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target bench

# The release files (installer, portable zip, Linux package, SHA256SUMS)
# into dist/.
dist: build
	cmake --build $(BUILD) --target dist
	rm -rf dist && mkdir -p dist
	cp $(BUILD)/dist/KadrixV2-*-setup.exe $(BUILD)/dist/KadrixV2-*-portable.zip $(BUILD)/dist/kadrix_*_amd64.deb \
	   $(BUILD)/dist/SHA256SUMS dist/

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

deps:
	@tools/install-deps $(BUILD)

clean:
	rm -rf $(BUILD)
