# Resolving DOS paths without regard to case.
morak_bench(dos_path_bench DosPathBench.cpp)
target_link_libraries(dos_path_bench PRIVATE dos)
