# make run   install what is missing, build, start the program with data on screen
# make test  install what is missing, build, run every test
# make deb   install what is missing, build the Debian package
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 600
FUZZ_SEED  ?= 1
# ccache, when installed, shares compiled objects between builds and checkouts.
# Looked up when a build folder is configured, after deps may have installed it.
LAUNCHER    = $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps build build-asan run test bench fuzz install clean deb

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLDRAN_SANITIZE=ON $(LAUNCHER)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only the program and the companion server: the tests and benchmarks are not needed to run.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target koldran qta-server
	@bash tools/run-demo.sh $(BUILD)

test: build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target benches -j $(JOBS)
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b || exit 1; done

# The fuzzer build uses clang, whose warnings differ from g++'s: they do not stop it.
fuzz: deps $(BUILD)/build.ninja
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKOLDRAN_CORE_ONLY=ON -DKOLDRAN_FUZZ=ON -DKOLDRAN_WERROR=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus-touchstone
	$(FUZZ_BUILD)/tests/fuzz/fuzz_datafile -max_total_time=$(FUZZ_SECONDS) $(FUZZ_BUILD)/corpus tests/fuzz/corpus
	$(FUZZ_BUILD)/tests/fuzz/fuzz_touchstone -max_total_time=$(FUZZ_SECONDS) -dict=tests/fuzz/touchstone.dict \
	  $(FUZZ_BUILD)/corpus-touchstone tests/fuzz/corpus-touchstone tests/data/fixtures/touchstone
	@mkdir -p $(FUZZ_BUILD)/corpus-citi $(FUZZ_BUILD)/corpus-mdif
	$(FUZZ_BUILD)/tests/fuzz/fuzz_citi -max_total_time=$(FUZZ_SECONDS) -dict=tests/fuzz/citi.dict \
	  $(FUZZ_BUILD)/corpus-citi tests/fuzz/corpus-citi
	$(FUZZ_BUILD)/tests/fuzz/fuzz_mdif -max_total_time=$(FUZZ_SECONDS) -dict=tests/fuzz/mdif.dict \
	  $(FUZZ_BUILD)/corpus-mdif tests/fuzz/corpus-mdif
	@mkdir -p $(FUZZ_BUILD)/corpus-workspace
	$(FUZZ_BUILD)/tests/fuzz/fuzz_workspace -max_total_time=$(FUZZ_SECONDS) -dict=tests/fuzz/workspace.dict \
	  $(FUZZ_BUILD)/corpus-workspace tests/fuzz/corpus-workspace
	cmake --build $(BUILD) -j $(JOBS) --target koldran
	python3 tests/fuzz/cli_fuzz.py --program $(BUILD)/koldran --seed $(FUZZ_SEED) --seconds $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD)

# The Debian package $(BUILD)/koldran_VERSION_ARCH.deb: builds only what it holds.
deb: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target koldran_package_files
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
