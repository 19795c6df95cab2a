# make run  - install what is missing, build, open the viewer on a sample message
# make test - install what is missing, build, run every test
# make fuzz - build the fuzz targets with clang (build-fuzz) and run each for FUZZ_SECONDS
# make sanitize - build the suite with ASan, UBSan and LSan (build-sanitize) and run it
# make sweep - fail each allocation call of a sample message's load in turn (tests/sweep/)
BUILD ?= build
JOBS ?= $(shell nproc)
SAMPLE ?= examples/IE529.xml
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?= $(patsubst tests/fuzz/%_fuzz.cpp,%,$(wildcard tests/fuzz/*_fuzz.cpp))
SANITIZE_BUILD ?= build-sanitize
SWEEP_JOBS ?= 4

.PHONY: all deps configure build test run bench fuzz fuzz-configure fuzz-seeds sanitize sweep clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

run: build
	@bash scripts/run-viewer.sh $(BUILD) $(SAMPLE)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# Each target starts from its kept seeds (tests/fuzz/corpus/<target>, read only) and
# collects what it finds in $(FUZZ_BUILD)/corpus/<target>; crashes go to
# $(FUZZ_BUILD)/findings/<target>/.
fuzz-configure:
	@bash scripts/install-deps.sh fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DTAVRIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-configure
	@for t in $(FUZZ_TARGETS); do \
		echo "== $$t for $(FUZZ_SECONDS) s"; \
		mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/findings/$$t; \
		dict=""; [ -f tests/fuzz/$$t.dict ] && dict="-dict=tests/fuzz/$$t.dict"; \
		$(FUZZ_BUILD)/tests/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
			-print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/findings/$$t/ $$dict \
			$(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t || exit 1; \
	done

# Rewrites the kept seed corpus from the records built in tests/fuzz/fuzz_seeds.cpp.
fuzz-seeds: fuzz-configure
	@$(FUZZ_BUILD)/tests/fuzz/fuzz_seeds tests/fuzz/corpus

# Every test under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer; the
# reports that come from system libraries are suppressed in tests/sanitize/ (each with
# its reason). Any other report fails the run. new_delete_type_mismatch is off because
# Qt WebEngine's Chromium frees its own objects with a sized delete of another size
# (inside libQt6WebEngineCore, on page destruction); ASan cannot suppress that by library.
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIX_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && \
		ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:new_delete_type_mismatch=0" \
		UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitize/ubsan.supp" \
		LSAN_OPTIONS="suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0" \
		ctest --output-on-failure -j $(JOBS) --timeout 900

# Every N of the load of each sample message, failing allocation call N alone and calls
# N..N+49, each load in a child of its own, SWEEP_JOBS at a time; a table per message and
# run length (tests/sweep/full_sweep.cpp). `make test` runs a sample of the same points.
sweep: build
	@$(BUILD)/tests/full_sweep --jobs $(SWEEP_JOBS)

clean:
	@rm -rf $(BUILD)
