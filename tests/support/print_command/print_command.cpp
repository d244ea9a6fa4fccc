// The program the tests give command: printer targets, on every host:
//   copy OUT         its input into the file OUT
//   args OUT ARG...  its arguments into OUT, one a line
//   wait GO DONE     reads nothing until the file GO is there (at most 30 s), makes DONE, ends with 3
//   fail             ends with 1
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "copy" && argc == 3) {
        // The tests' printouts hold no line ends or ^Z, which a Windows text-mode input would change.
        std::ofstream out(argv[2], std::ios::binary);
        out << std::cin.rdbuf();
        return out ? 0 : 2;
    }
    if (mode == "args" && argc >= 3) {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
        return out ? 0 : 2;
    }
    if (mode == "wait" && argc == 4) {
        for (int n = 0; n < 3000 && !std::filesystem::exists(argv[2]); ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ofstream done(argv[3]);
        return 3;
    }
    if (mode == "fail") return 1;
    std::cerr << "print_command: copy OUT | args OUT ARG... | wait GO DONE | fail\n";
    return 2;
}
