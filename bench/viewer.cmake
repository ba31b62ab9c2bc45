# The text pager: building the index of a large file, drawing a page, paging to the end.
morak_bench(viewer_bench ViewerBench.cpp)
target_link_libraries(viewer_bench PRIVATE viewer morak_temp_installation)
