#include "platform/engine/ImageConversion.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/engine/Texture.h"

namespace Engine {
namespace {

// Texture rows are stored bottom row first; files are top row first.
void StoreTopDown(Texture2D& texture, int width, int height, const std::vector<std::uint8_t>& rgbaTopDown) {
    std::vector<std::uint8_t> bottomUp(rgbaTopDown.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&bottomUp[static_cast<std::size_t>(height - 1 - y) * stride],
                    &rgbaTopDown[static_cast<std::size_t>(y) * stride], stride);
    texture.Reinitialize(width, height);
    texture.LoadRawTextureData(bottomUp);
    texture.Apply();
}

std::vector<std::uint8_t> TopDown(const Texture2D& texture) {
    auto raw = texture.GetRawTextureData();
    const int width = texture.width(), height = texture.height();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> out(raw.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * stride],
                    &raw[static_cast<std::size_t>(height - 1 - y) * stride], stride);
    return out;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(err->jump, 1);
}

void JpegSilence(j_common_ptr) {}

bool DecodeJpeg(Texture2D& texture, std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.output_message = JpegSilence;
    std::vector<std::uint8_t> rgba;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (static_cast<std::size_t>(info.image_width) * info.image_height > maxPixels || info.image_width == 0 ||
        info.image_height == 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgba[static_cast<std::size_t>(info.output_scanline) * width * 4];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    StoreTopDown(texture, width, height, rgba);
    return true;
}

bool DecodePng(Texture2D& texture, std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    if (static_cast<std::size_t>(image.width) * image.height > maxPixels || image.width == 0 ||
        image.height == 0) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    StoreTopDown(texture, static_cast<int>(image.width), static_cast<int>(image.height), rgba);
    return true;
}

} // namespace

bool ImageConversion::LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes,
                                std::size_t maxPixels) {
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return DecodePng(texture, bytes, maxPixels);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return DecodeJpeg(texture, bytes, maxPixels);
    return false;
}

bool ImageConversion::LoadImage(Texture2D& texture, const std::string& bytes) {
    return LoadImage(texture, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> ImageConversion::EncodeToJPG(const Texture2D& texture, int quality) {
    if (quality < 1)
        quality = 1;
    if (quality > 100)
        quality = 100;
    auto rgba = TopDown(texture);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(texture.width());
    info.image_height = static_cast<JDIMENSION>(texture.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(texture.width()) * 4;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgba[info.next_scanline * stride];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> result(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return result;
}

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
    auto rgba = TopDown(texture);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width());
    image.height = static_cast<png_uint_32>(texture.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

} // namespace Engine
