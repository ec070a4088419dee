#pragma once
// TOperatorArea: one rectangle of operator work, begun when the guard is made and always ended
// when it goes, also when Process or a lock throws in between.
//
//   {
//       const TOperatorArea area(op, tile);   // op.BeginArea(tile)
//       ... op.Process(row) for the rows of the tile ...
//   }                                         // op.EndArea()
//
// If BeginArea itself throws, whatever it had begun is ended before the error goes on. The
// guard refers to the operator, which must outlive it. Not copyable. Host thread only.

#include "keepdrop/keep_drop_imp.h"

class TOperatorArea {
public:
    TOperatorArea(TKeepDropImp& op, const VRect& rect) : op_(op) {
        try {
            op_.BeginArea(rect);
        } catch (...) {
            op_.EndArea();
            throw;
        }
    }
    ~TOperatorArea() { op_.EndArea(); }
    TOperatorArea(const TOperatorArea&) = delete;
    TOperatorArea& operator=(const TOperatorArea&) = delete;

private:
    TKeepDropImp& op_;
};
