# Repainting the main window and listing a large group, on the headless terminal.
morak_bench(window_bench WindowBench.cpp)
target_link_libraries(window_bench PRIVATE morak_shell morak_temp_installation)
target_compile_definitions(window_bench PRIVATE MORAK_HELPERS_DIR="$<TARGET_FILE_DIR:pkzip>")

# The resident memory of listing a large group (one run per file size).
morak_bench(memory_bench MemoryBench.cpp)
target_link_libraries(memory_bench PRIVATE morak_shell morak_temp_installation)
target_compile_definitions(memory_bench PRIVATE MORAK_HELPERS_DIR="$<TARGET_FILE_DIR:pkzip>")

# Filling long lists: the time of sorted insertion and the heap a line takes.
morak_bench(list_bench ListBench.cpp)
target_link_libraries(list_bench PRIVATE ui_forms ui_console)
