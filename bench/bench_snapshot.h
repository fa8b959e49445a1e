// The snapshot a benchmark program reads: the snapshot.json named by
// CORV_BENCH_SNAPSHOT when set, else the program's synthetic snapshot
// written out; the text and its records are made once per process.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "snapshot/json_writer.h"
#include "snapshot/reader/snapshot_reader.h"

namespace corv::bench {

inline const std::string& bench_snapshot_text(snapshot::Snapshot (*synthetic)()) {
    static const std::string text = [synthetic] {
        if (const char* path = std::getenv("CORV_BENCH_SNAPSHOT")) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (!in) std::abort();
            return bytes.str();
        }
        auto written = snapshot::write_snapshot_json(synthetic());
        if (!written) std::abort();
        return std::move(*written);
    }();
    return text;
}

inline const snapshot::Snapshot& bench_snapshot(snapshot::Snapshot (*synthetic)()) {
    static const snapshot::Snapshot loaded = [synthetic] {
        auto parsed = snapshot::parse_snapshot_json(bench_snapshot_text(synthetic));
        if (!parsed) std::abort();
        return std::move(*parsed);
    }();
    return loaded;
}

}  // namespace corv::bench
