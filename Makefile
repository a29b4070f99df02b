# The commands of the README:
#   make run   builds a release build, lays out build/demo/ and starts tav there
#   make test  builds and runs every test, then again under ASan and UBSan
#   make dist  builds a release build and lays out the distribution disk in
#              build/dist/ (the installer, README.TAV and the archives)
# and for changing the code (CONTRIBUTING.md): make bench, make fuzz, and
#   make soak SECONDS=N  the random-key tester for N seconds
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN = -G Ninja
# The tests labelled "tmux" drive a real terminal against the clock; under a
# loaded machine one may miss its deadline, so only they are run again when
# they fail (up to 3 times).  Every other test must pass the first time.
CTEST_RETRY ?= --repeat until-pass:3
CTEST = ctest --output-on-failure -j $(JOBS)

.PHONY: run demo dist test test-plain test-sanitize bench fuzz soak deps clean

# Seconds each fuzz program runs in `make fuzz` (all run at once).
FUZZ_SECONDS ?= 600
# Seconds the random-key tester runs in `make soak`, and on how many workers.
SECONDS ?= 60
SOAK_JOBS ?= $(JOBS)

deps:
	@sh tools/deps.sh

demo: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DLARDERON_TESTS=OFF -DLARDERON_BENCH=OFF
	cmake --build build/release --target demo -j $(JOBS)

run: demo
	cd build/demo && ./tav

dist: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DLARDERON_TESTS=OFF -DLARDERON_BENCH=OFF -DLARDERON_DIST_DIR=$(CURDIR)/build/dist
	cmake --build build/release --target dist -j $(JOBS)

test: deps test-plain test-sanitize

test-plain:
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARDERON_WERROR=ON
	cmake --build build/test -j $(JOBS)
	$(CTEST) --test-dir build/test -LE tmux
	$(CTEST) --test-dir build/test -L tmux $(CTEST_RETRY)

test-sanitize:
	cmake -S . -B build/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DLARDERON_SANITIZE=ON -DLARDERON_WERROR=ON -DLARDERON_BENCH=OFF
	cmake --build build/asan -j $(JOBS)
	$(CTEST) --test-dir build/asan -LE tmux
	$(CTEST) --test-dir build/asan -L tmux $(CTEST_RETRY)

bench: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DLARDERON_TESTS=OFF -DLARDERON_BENCH=ON
	cmake --build build/release -j $(JOBS)
	for b in build/release/bench/*_bench; do $$b; done

# The file readers under libFuzzer (clang), each for FUZZ_SECONDS; not part of
# `make test`, which replays the inputs kept in tests/fuzz/ instead.
fuzz:
	@sh tools/deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARDERON_FUZZ=ON -DLARDERON_TESTS=OFF -DLARDERON_BENCH=OFF
	cmake --build build/fuzz --target fuzz_targets -j $(JOBS)
	sh tools/fuzz.sh build/fuzz $(FUZZ_SECONDS)

# The random-key tester on the sanitizer build for SECONDS: scripts of new
# seeds through every screen of tav; each failing one is shrunk and left in
# build/asan/randomkeys/found/ (`make test` replays tests/randomkeys/found/).
soak: deps
	cmake -S . -B build/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DLARDERON_SANITIZE=ON -DLARDERON_WERROR=ON -DLARDERON_BENCH=OFF
	cmake --build build/asan --target randomkeys -j $(JOBS)
	build/asan/tests/randomkeys --seconds $(SECONDS) --jobs $(SOAK_JOBS)

clean:
	rm -rf build
