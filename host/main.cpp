#include "host/application.hpp"

int main() { return fuelog::host::run(); }
