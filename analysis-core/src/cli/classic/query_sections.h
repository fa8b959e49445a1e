// The three one-question sections of the classic analysis mode: where a
// symbol occurs, which files import a given file, and which names resemble a
// query (the candidates of the similarity matcher). They read finished scan
// results and shape the answer; a "not found" answer is one line for stderr
// and still a success. JSON lines get the text form.
#pragma once

#include <string>
#include <vector>

#include "output/output_format.h"
#include "query/search/search_records.h"
#include "scan/parallel_roots.h"
#include "snapshot/file_analysis.h"

namespace corv::cli {

// What a section writes: its answer for stdout, its note for stderr.
struct SectionAnswer {
    std::string out;
    std::string err;
};

SectionAnswer symbol_section(const std::string& symbol, const std::vector<snapshot::FileAnalysis>& files,
                             output::OutputFormat format);
SectionAnswer impact_section(const std::string& target, const analyzer::ScanResults& scan,
                             const std::vector<snapshot::FileAnalysis>& files, output::OutputFormat format);
SectionAnswer similarity_section(const std::string& query, const std::vector<query::search::SemanticMatch>& candidates,
                                 output::OutputFormat format);

// ["a", "b \"c\""]: each text quoted, with quotes, backslashes and control
// characters escaped.
std::string quoted_list_literal(const std::vector<std::string>& texts);

}  // namespace corv::cli
