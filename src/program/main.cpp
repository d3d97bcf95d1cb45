#include "app_main.h"

int main(int argc, char** argv) { return tovel::app_main(argc, argv); }
