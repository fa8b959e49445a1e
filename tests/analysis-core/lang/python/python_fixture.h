// Runs the Python analyser on files written into a temporary root, so that
// resolution, package probes and star targets see a real tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scan/scan_context.h"
#include "lang/python/analyze_python_file.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::lang::python::testing {

class PythonFixture {
public:
    explicit PythonFixture(const std::vector<corv::testing::FixtureFile>& files = {}) {
        corv::testing::write_fixture_files(dir_.path(), files);
        root_ = std::filesystem::canonical(dir_.path());
    }
    const std::filesystem::path& root() const { return root_; }

    PythonSettings settings(const std::string& relative) const {
        PythonSettings settings;
        settings.file_path = root_ / relative;
        settings.root = root_;
        settings.python_roots = {root_};
        settings.resolver.extensions = analyzer::make_extension_set(std::vector<std::string>{"py", "pyi"});
        settings.stdlib_modules = &analyzer::python_stdlib_module_names();
        return settings;
    }

    // Writes `text` at `relative` and analyses it.
    snapshot::FileAnalysis analyse(const std::string& relative, const std::string& text) const {
        dir_.write(relative, text);
        return analyze_python_file(text, relative, settings(relative));
    }

private:
    corv::testing::TempDir dir_;
    std::filesystem::path root_;
};

}  // namespace corv::lang::python::testing
