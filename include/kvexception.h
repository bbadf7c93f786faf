// The engine's exception family: empty tag classes thrown as temporaries.
// KvCException and KvCExpParameter exist to be caught, never thrown.
#pragma once

class KvCException {};

class KvCExpParameter : public KvCException {};
class KvCExpParameterBadNumberParam : public KvCExpParameter {};
class KvCExpParameterConversionError : public KvCExpParameter {};

class KvCExpFileNotFound : public KvCException {};
class KvCExpFileReadError : public KvCException {};
class KvCExpNullPointer : public KvCException {};
class KvCExpRecordObject : public KvCException {};
class KvCExpStringNotFound : public KvCException {};
