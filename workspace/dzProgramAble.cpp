#include "dzProgramAble.h"

dzProgramAble::~dzProgramAble() = default;
