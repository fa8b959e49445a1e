# simdjson is a comparison point of the snapshot reading benchmark only: no
# code of the programs links it. Include this file from bench/CMakeLists.txt
# inside the release-only block, after the benchmark programs are defined.
find_package(simdjson REQUIRED)
target_link_libraries(snapshot_read_bench PRIVATE simdjson::simdjson)
