namespace { [[maybe_unused]] int placeholder_lib = 0; }
