// The host's memory for large buffers.
#pragma once

namespace plat {

// Buffers of a page's dots (megabytes each, one page after another) are taken from the host
// apart from the heap, so that each is given back when it is freed and a long printout's
// memory does not grow with its number of pages.
void large_buffers_apart();

}  // namespace plat
