/*
 * Function-local static: one path, built on the first call and shared by every caller.
 */
#include "paths/document_path.h"

TPath& DocumentPath() {
    static TPath path;
    return path;
}
