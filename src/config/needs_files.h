// What the configuration room calls of the file layer (src/files/) until
// its header carries these names. Stand-ins: src/pending/files_for_config.cpp.
#pragma once

#include <cstdint>

int ZUV_open(const char* path, uint16_t mode);
int ZUV_creat(const char* path, int attrib);
int ZUV_close(int fd);
int ZUV_read(int fd, void* buf, uint16_t count);
int ZUV_write(int fd, const void* buf, uint16_t count);
int32_t ZUV_lseek(int fd, int32_t offset, int origin);
int ZUV_rewind(int fd);
int ZUV_remove(const char* path);
int32_t get_file_size(const char* path);
