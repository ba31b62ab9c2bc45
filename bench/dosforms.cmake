# Showing large directories in the pickers' lists.
morak_bench(picker_lists_bench PickerListsBench.cpp)
target_link_libraries(picker_lists_bench PRIVATE ui_dosforms)
