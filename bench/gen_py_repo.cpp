// Generates a synthetic Python repository for benchmarks: N modules in
// packages two levels deep, each package with an `__init__.py` that
// re-exports its modules (named re-exports, or `from .x import *` with an
// `__all__` in every third package). Modules import earlier modules by
// relative and absolute names, keep typing-only imports under
// `if TYPE_CHECKING:`, define classes with bases, functions with annotated
// parameters, FastAPI or Flask routes, logging calls and a thread now and
// then; every fiftieth module is a long one of about 3,000 lines. The output
// depends only on the file count and the seed.
//
//   gen_py_repo --out DIR [--files N] [--seed S]
//
// DIR must not exist or be empty: the generator never overwrites anything.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generator_main.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kModulesPerPackage = 10;
constexpr std::size_t kLongModuleEvery = 50;
constexpr std::size_t kLongModuleFunctions = 300;  // about ten lines each

using Options = corv::bench::GeneratorOptions;

std::string package_of(std::size_t index) {
    const std::size_t group = index / kModulesPerPackage;
    return "app/pkg" + std::to_string(group % 16) + "/sub" + std::to_string(group / 16);
}

std::string dotted(std::string path) {
    for (char& c : path) c = c == '/' ? '.' : c;
    return path;
}

std::string module_name(std::size_t index) { return "mod" + std::to_string(index % kModulesPerPackage); }
std::string class_name(std::size_t index) { return "Model" + std::to_string(index); }
std::string function_name(std::size_t index, std::size_t n) {
    return "handle_" + std::to_string(index) + "_" + std::to_string(n);
}

std::string function_body(std::size_t index, std::size_t n, std::mt19937_64& random) {
    std::string text = "def " + function_name(index, n) + "(request: Request, limit: int = 10) -> Dict[str, Any]:\n";
    text += "    \"\"\"Serve one request.\"\"\"\n";
    text += "    items = [item for item in request.items if item.size < limit]  # filtered\n";
    if (random() % 4 == 0) text += "    logger.info(\"handled %s items\", len(items))\n";
    text += "    result = {\"count\": len(items), \"first\": items[0] if items else None}\n";
    text += "    if isinstance(request, " + class_name(index) + "):\n";
    text += "        raise errors.InvalidRequest(\"nested\")\n";
    text += "    return result\n\n\n";
    return text;
}

std::string module_text(std::size_t index, std::mt19937_64& random) {
    std::string text = "\"\"\"Module " + std::to_string(index) + " of the generated service.\"\"\"\n";
    text += "import logging\nimport os\nfrom typing import TYPE_CHECKING, Any, Dict\n\n";
    text += "from fastapi import APIRouter\n";
    if (index > 0) {
        const std::size_t target = random() % index;
        if (package_of(target) == package_of(index)) {
            text += "from ." + module_name(target) + " import " + class_name(target) + "\n";
        } else {
            text += "from " + dotted(package_of(target)) + "." + module_name(target) + " import (\n    " +
                    class_name(target) + ",\n    " + function_name(target, 0) + ",\n)\n";
        }
    }
    text += "\nif TYPE_CHECKING:\n    from app.types import Request\n\n";
    text += "logger = logging.getLogger(__name__)\nrouter = APIRouter()\n\n\n";
    text += "class " + class_name(index) + "(BaseModel, metaclass=ModelMeta):\n";
    text += "    name: str = \"\"\n\n    def save(self, force: bool = False) -> None:\n";
    text += "        logger.debug('saving %s', self.name)\n\n\n";
    if (random() % 3 == 0) {
        text += "@router.get(\"/items/" + std::to_string(index) + "/{item_id}\", response_model=Page[ItemOut])\n";
    } else {
        text += "@app.route('/legacy/" + std::to_string(index) + "', methods=['GET', 'POST'])\n";
    }
    const std::size_t functions = index % kLongModuleEvery == kLongModuleEvery - 1 ? kLongModuleFunctions : 3;
    for (std::size_t n = 0; n < functions; ++n) text += function_body(index, n, random);
    if (random() % 10 == 0) text += "import threading\nworker = threading.Thread(target=" + function_name(index, 0) + ")\n";
    text += "__all__ = ['" + class_name(index) + "', '" + function_name(index, 0) + "']\n";
    return text;
}

std::string init_text(std::size_t first, std::size_t last) {
    std::string text = "\"\"\"Generated package.\"\"\"\n";
    const bool star = (first / kModulesPerPackage) % 3 == 0;
    for (std::size_t index = first; index < last; ++index) {
        if (star) {
            text += "from ." + module_name(index) + " import *\n";
        } else {
            text += "from ." + module_name(index) + " import " + class_name(index) + ", " + function_name(index, 0) +
                    " as entry_" + std::to_string(index) + "\n";
        }
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> generate(const Options& options) {
    std::mt19937_64 random(options.seed);
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("pyproject.toml", "[project]\nname = \"generated\"\nversion = \"0.1.0\"\n");
    files.emplace_back("app/__init__.py", "");
    files.emplace_back("app/types.py", "class Request:\n    items: list = []\n");
    for (std::size_t first = 0; first < options.files; first += kModulesPerPackage) {
        const std::size_t last = std::min(options.files, first + kModulesPerPackage);
        const std::string package = package_of(first);
        files.emplace_back(package + "/__init__.py", init_text(first, last));
        for (std::size_t index = first; index < last; ++index) {
            files.emplace_back(package + "/" + module_name(index) + ".py", module_text(index, random));
        }
    }
    for (std::size_t group = 0; group < 16; ++group) {
        files.emplace_back("app/pkg" + std::to_string(group) + "/__init__.py", "");
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    return corv::bench::run_generator(argc, argv, "gen_py_repo", "modules",
                                      [](const Options& options) { return generate(options); });
}
