# The two commands: `make test` and `make demo`. Everything else is for developers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build test demo package bench tsan asan fuzz format translations clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

demo: build
	@scripts/demo

# build/client-terminal_<version>_amd64.deb, installed with `apt install ./build/client-terminal_*.deb`.
package: build
	@cd $(BUILD) && cpack

bench: build
	@scripts/run-bench $(BUILD)

# Threaded tests under ThreadSanitizer, in a build folder of their own.
tsan: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTERMINAL_TSAN=ON -DTERMINAL_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest --output-on-failure -L threaded

# LeakSanitizer skips what tests/lsan.supp names (leaks inside Qt); undefined behaviour fails.
asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTERMINAL_ASAN=ON -DTERMINAL_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan.supp print_suppressions=0" \
		UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz/, each
# run for FUZZ_SECONDS from the seed corpus in fuzz/.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DTERMINAL_FUZZ=ON -DTERMINAL_BUILD_TESTS=OFF -DTERMINAL_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	@LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan.supp print_suppressions=0" scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# Every text of the sources into resources/translations/*.ts; new ones arrive unfinished
# (TestTranslations fails until they are translated). scripts/ts-tsv helps translate.
translations: configure
	@cmake --build $(BUILD) --target translations

format: configure
	@cmake --build $(BUILD) --target format

clean:
	rm -rf $(BUILD) build-tsan build-asan build-fuzz
