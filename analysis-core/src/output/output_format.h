// How a command shapes its answer on stdout: text for people, one pretty
// JSON document, or one compact JSON value per line.
#pragma once

namespace corv::output {

enum class OutputFormat { Human = 0, Json = 1, Jsonl = 2 };

}  // namespace corv::output
