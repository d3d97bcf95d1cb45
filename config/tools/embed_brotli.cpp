// Build tool: compresses one file with Brotli (quality 11, window bits 22) and writes the
// result as a C++ byte list, so built-in pages travel compressed inside the executable.
//   embed_brotli IN OUT.inc
#include <brotli/encode.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_brotli IN OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> input((std::istreambuf_iterator<char>(in)), {});
  if (!in.eof() && in.fail()) return 1;
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(input.size()));
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, 22, BROTLI_MODE_TEXT, input.size(), input.data(),
                             &size, out.data())) {
    return 1;
  }
  std::ofstream file(argv[2]);
  for (std::size_t i = 0; i < size; ++i)
    file << static_cast<unsigned>(out[i]) << (i % 16 == 15 ? ",\n" : ",");
  return file ? 0 : 1;
}
