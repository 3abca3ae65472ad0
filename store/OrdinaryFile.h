#pragma once

#include "FileError.h"

class QFile;

// Opens the file for reading when it is an ordinary file once links are followed. A FIFO,
// socket or device in its place is refused without waiting on it: a FIFO that no program
// writes would hold an ordinary opening for ever, and a device such as /dev/zero never ends.
// A folder is refused too. Gives the failure, with the file's name and full path, when the
// file is not opened.
FileStatus openOrdinaryFile(QFile& file);
