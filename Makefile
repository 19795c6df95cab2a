# make run  - install what is missing, build, open the viewer on a sample message
# make test - install what is missing, build, run every test
# make fuzz - build the fuzz targets with clang (build-fuzz) and run each for FUZZ_SECONDS
BUILD ?= build
JOBS ?= $(shell nproc)
SAMPLE ?= examples/IE529.xml
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?= record_binary record_text record_xml list_binary list_text record_list_xml dokument_xml

.PHONY: all deps configure build test run bench fuzz fuzz-configure fuzz-seeds clean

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

clean:
	@rm -rf $(BUILD)
