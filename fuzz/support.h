// What the fuzz targets share: a drive C: of their own, the program set up once as at start-up, a backend that gives the program a few keys, and the input written as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace fuzz {

// Once per process: the drive, the data folder, the screen and init().
void setup();
// Before each input: a fresh drive C: (its files removed), the windows closed, the keys the
// program gets before a further key read ends the run.
void begin(std::initializer_list<uint16_t> keys = {});
// Writes a file into drive C:.
void put_file(const char* name, const uint8_t* data, size_t size);
void put_file(const char* name, std::string_view bytes);
// A file of the program's own: the data folder or the demo season.
const std::string& data_file(const char* name);
const std::string& demo_file(const char* name);

// Runs f; the program's end (a fault message at start-up, a key read after the last key) ends
// the run, as it would end the program.
template <class F>
void run(F&& f) {
    try {
        f();
    } catch (const plat::Terminate&) {
    }
}

}  // namespace fuzz
