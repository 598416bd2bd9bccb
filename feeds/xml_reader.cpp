#include "feeds/xml_reader.h"

#include <shlwapi.h>

namespace hud {

XmlDocumentReader::XmlDocumentReader(std::string_view body, unsigned maxDepth)
    : maxDepth_(maxDepth), nodesLeft_(body.size() + 16) {
    if (body.empty() || body.size() > 0x7FFFFFFF) {
        failed_ = true;
        return;
    }
    stream_ = SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size()));
    if (!stream_ || FAILED(CreateXmlReader(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader_), nullptr)) ||
        !reader_ || FAILED(reader_->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader_->SetProperty(XmlReaderProperty_MaxElementDepth, maxDepth)) ||
        FAILED(reader_->SetInput(stream_)))
        failed_ = true;
}

XmlDocumentReader::~XmlDocumentReader() {
    if (reader_) reader_->Release();
    if (stream_) stream_->Release();
}

bool XmlDocumentReader::fail() {
    failed_ = true;
    return false;
}

bool XmlDocumentReader::next() {
    if (failed_ || finished_) return false;
    if (popPending_) {
        path_.pop_back();
        popPending_ = false;
    }
    if (emptyPending_) {
        emptyPending_ = false;
        node_ = XmlNode::ElementEnd;
        popPending_ = true;
        return true;
    }
    for (;;) {
        if (nodesLeft_-- == 0) return fail();
        XmlNodeType type = XmlNodeType_None;
        const HRESULT result = reader_->Read(&type);
        if (result == S_FALSE) {
            if (!path_.empty()) return fail();
            finished_ = true;
            return false;
        }
        if (result != S_OK) return fail();

        if (type == XmlNodeType_Element) {
            if (path_.size() >= maxDepth_) return fail();
            const WCHAR* name = nullptr;
            UINT length = 0;
            if (FAILED(reader_->GetLocalName(&name, &length)) || !name) return fail();
            path_.emplace_back(name, length);
            emptyPending_ = reader_->IsEmptyElement() != FALSE;
            node_ = XmlNode::ElementStart;
            return true;
        }
        if (type == XmlNodeType_EndElement) {
            if (path_.empty()) return fail();
            node_ = XmlNode::ElementEnd;
            popPending_ = true;
            return true;
        }
        if (type == XmlNodeType_Text || type == XmlNodeType_CDATA) {
            if (path_.empty() || path_.size() > maxDepth_) return fail();
            const WCHAR* value = nullptr;
            UINT length = 0;
            if (FAILED(reader_->GetValue(&value, &length)) || !value) return fail();
            text_.assign(value, length);
            node_ = XmlNode::Text;
            return true;
        }
        // Declarations, comments, processing instructions and blank runs are passed over.
    }
}

std::wstring XmlDocumentReader::attribute(const wchar_t* name, size_t maxLength) const {
    if (failed_ || node_ != XmlNode::ElementStart || !reader_) return {};
    std::wstring value;
    if (reader_->MoveToAttributeByName(name, nullptr) == S_OK) {
        const WCHAR* text = nullptr;
        UINT length = 0;
        if (SUCCEEDED(reader_->GetValue(&text, &length)) && text && length <= maxLength) value.assign(text, length);
    }
    reader_->MoveToElement();
    return value;
}

}  // namespace hud
