# The two commands of the README: `make demo` and `make test`. Both set the machine up first.
BUILD_DIR    := build/release
SANITIZE_DIR := build/sanitize
THREADS_DIR  := build/threads
JOBS         ?= $(shell nproc)

export CCACHE_SLOPPINESS := time_macros
export CCACHE_BASEDIR    := $(CURDIR)

LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: all setup build build-sanitize build-threads test demo bench clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD_DIR)/build.ninja: | setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(LAUNCHER)

# AddressSanitizer and UndefinedBehaviorSanitizer over everything but the plug-in modules and what
# loads them: the processor's and the editor's tests run over a sanitized framework library.
$(SANITIZE_DIR)/build.ninja: | setup
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON $(LAUNCHER)

build: setup $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-sanitize: setup $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

# The processor's block path with a message thread at work, under ThreadSanitizer.
$(THREADS_DIR)/build.ninja: | setup
	cmake -S . -B $(THREADS_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_PLUGIN=ON \
	  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread $(LAUNCHER)

build-threads: setup $(THREADS_DIR)/build.ninja
	cmake --build $(THREADS_DIR) -j $(JOBS) --target plugin_test_processor_threads

# The ctest summaries come last, so the run closes on the suites' totals. The ThreadSanitizer run
# holds the OpenMP team to one thread: libgomp forks and joins its team through futexes that the
# sanitizer cannot see, so it would report every hand-over of the frames as a race. The solving
# threads are covered by the engine's thread-count tests (1 and 8 threads give the same output).
test: build build-sanitize build-threads
	OMP_THREAD_LIMIT=1 TSAN_OPTIONS=halt_on_error=1 $(THREADS_DIR)/tests/plugin/plugin_test_processor_threads
	@bash fuzz/run.sh 60 > build/fuzz.log 2>&1 || { tail -n 60 build/fuzz.log; exit 1; }
	@tail -n 12 build/fuzz.log
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-system-libraries.supp \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD_DIR)

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

clean:
	rm -rf build
