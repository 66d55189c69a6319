// The floor of reading "Database.dat" as text: std::getline over it, in a process of its own with
// nothing more than the C++ library, as the agenda benchmark runs it.
//
// Usage: getline_floor FILE
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    std::ifstream text(argv[1], std::ios::binary);
    std::string line;
    std::size_t total = 0;
    while (std::getline(text, line))
        total += line.size();
    return total > 0 ? 0 : 2;
}
