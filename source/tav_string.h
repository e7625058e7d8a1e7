// Text utilities and the line tokenizer with which every data file is read.
#pragma once
