#include "platform/gl_gpu.hpp"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "core/math.hpp"
#include "platform/font.hpp"
#include "platform/input.hpp"
#include "platform/shell.hpp"

namespace orr::platform {

namespace {

constexpr GLuint ATTR_POSITION = 0, ATTR_TEXCOORD = 1, ATTR_COLOR0 = 2, ATTR_NORMAL = 3;

constexpr const char* BUILTIN_VERTEX = R"(#version 330 core
in vec3 position;
in vec2 texcoord;
in vec4 color0;
uniform mat4 Model;
uniform mat4 Projection;
out vec2 uv;
out vec4 tint;
void main() {
    gl_Position = Projection * Model * vec4(position, 1.0);
    uv = texcoord;
    tint = color0 / 255.0;
}
)";

constexpr const char* BUILTIN_FRAGMENT = R"(#version 330 core
uniform sampler2D Texture;
in vec2 uv;
in vec4 tint;
out vec4 orr_FragColor;
void main() { orr_FragColor = texture(Texture, uv) * tint; }
)";

GLenum gl_blend(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum gl_depth(DepthTest d) {
    switch (d) {
        case DepthTest::Less: return GL_LESS;
        case DepthTest::LessEqual: return GL_LEQUAL;
        case DepthTest::Equal: return GL_EQUAL;
        case DepthTest::Always: return GL_ALWAYS;
        case DepthTest::Off: break;
    }
    return GL_ALWAYS;
}

std::uint8_t color_byte(float c) {
    if (!(c > 0.0f)) return 0;  // NaN too
    if (c >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

bool is_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Replaces whole identifiers only.
std::string replace_word(const std::string& text, std::string_view word, std::string_view with) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, word.size(), word) == 0 && (i == 0 || !is_ident(text[i - 1])) &&
            (i + word.size() >= text.size() || !is_ident(text[i + word.size()]))) {
            out += with;
            i += word.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string shader_log(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

Result<GLuint> compile_shader(GLenum kind, std::string_view source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint okay = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &okay);
    if (!okay) {
        std::string log = shader_log(shader, false);
        glDeleteShader(shader);
        return make_error(fmt::format("{} shader compilation failed: {}",
                                      kind == GL_VERTEX_SHADER ? "Vertex" : "Fragment", log));
    }
    return shader;
}

Result<GLuint> link_program(std::string_view vertex, std::string_view fragment) {
    GLuint vs = TRY(compile_shader(GL_VERTEX_SHADER, vertex));
    auto fs_result = compile_shader(GL_FRAGMENT_SHADER, fragment);
    if (!fs_result) {
        glDeleteShader(vs);
        return std::move(fs_result).error();
    }
    GLuint fs = *fs_result;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, ATTR_POSITION, "position");
    glBindAttribLocation(program, ATTR_TEXCOORD, "texcoord");
    glBindAttribLocation(program, ATTR_COLOR0, "color0");
    glBindAttribLocation(program, ATTR_NORMAL, "normal");
    glBindFragDataLocation(program, 0, "orr_FragColor");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint okay = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &okay);
    if (!okay) {
        std::string log = shader_log(program, true);
        glDeleteProgram(program);
        return make_error(fmt::format("Shader link failed: {}", log));
    }
    return program;
}

void setup_vertex_layout() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(ATTR_POSITION);
    glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(ATTR_TEXCOORD);
    glVertexAttribPointer(ATTR_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, texcoord)));
    glEnableVertexAttribArray(ATTR_COLOR0);
    // Unnormalised: shaders divide by 255 themselves.
    glVertexAttribPointer(ATTR_COLOR0, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(ATTR_NORMAL);
    glVertexAttribPointer(ATTR_NORMAL, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
}

void apply_filter(TextureFilter filter) {
    GLint min = GL_LINEAR, mag = GL_LINEAR;
    if (filter == TextureFilter::Nearest) min = mag = GL_NEAREST;
    if (filter == TextureFilter::LinearMipmapLinear) min = GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
}

}  // namespace

std::string rewrite_glsl_es_to_330(std::string_view source, bool fragment) {
    std::string text(source);
    // Drop the version line; ours goes first.
    if (auto pos = text.find("#version"); pos != std::string::npos) {
        auto end = text.find('\n', pos);
        text.erase(pos, end == std::string::npos ? std::string::npos : end - pos);
    }
    text = replace_word(text, "texture2D", "texture");
    if (fragment) {
        text = replace_word(text, "varying", "in");
        text = replace_word(text, "gl_FragColor", "orr_FragColor");
        return "#version 330 core\nout vec4 orr_FragColor;\n" + text;
    }
    text = replace_word(text, "attribute", "in");
    text = replace_word(text, "varying", "out");
    return "#version 330 core\n" + text;
}

struct GlGpu::State {
    struct TextureRec {
        GLuint tex = 0;
        std::uint32_t width = 0, height = 0;
        TextureFilter filter = TextureFilter::Linear;
    };
    GLuint fragment_query = 0;
    bool fragment_counting = false;
    struct MeshRec {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::uint32_t index_count = 0;
    };
    struct TargetRec {
        GLuint fbo = 0, depth = 0;
        std::uint32_t width = 0, height = 0;
    };
    // Materials made from equal sources share one linked program.
    struct SharedProgram {
        GLuint program = 0;
        std::uint32_t users = 0;
    };
    using ProgramMap = std::map<std::pair<std::string, std::string>, SharedProgram>;
    struct MaterialRec {
        GLuint program = 0;
        ProgramMap::iterator shared{};
        MaterialState state;
        std::map<std::string, UniformValue, std::less<>> uniforms;
        std::map<std::string, std::uint32_t, std::less<>> samplers;  // name -> texture id
        std::map<std::string, GLint, std::less<>> locations;
        GLint model = -1, projection = -1, texture = -1;
    };

    ThreadCheck thread;
    WindowConfig config;
    std::uint32_t next_id = 1;
    std::unordered_map<std::uint32_t, TextureRec> textures;
    std::unordered_map<std::uint32_t, MeshRec> meshes;
    std::unordered_map<std::uint32_t, TargetRec> targets;
    std::unordered_map<std::uint32_t, MaterialRec> materials;
    ProgramMap programs;
    GLint max_texture = 0;

    MaterialRec builtin;
    GLuint white = 0;
    GLuint batch_vao = 0, batch_vbo = 0, batch_ibo = 0;

    // Batch and its key.
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t batch_material = 0;  // 0: built-in
    std::uint32_t batch_texture = 0;   // 0: white
    glm::mat4 batch_model{1.0f};

    // Camera.
    glm::uvec2 drawable{1, 1};
    glm::uvec2 logical{1, 1};
    glm::mat4 view_projection{1.0f};
    bool camera_3d = false;
    GLuint current_fbo = 0;
    glm::uvec2 current_viewport{1, 1};
    bool depth_write = true;

    std::unique_ptr<ShellFont> font;
    bool font_tried = false;

    GLuint texture_gl(std::uint32_t id) const {
        auto it = textures.find(id);
        return it == textures.end() ? 0 : it->second.tex;
    }

    GLint location(MaterialRec& m, std::string_view name) {
        if (auto it = m.locations.find(name); it != m.locations.end()) return it->second;
        std::string n(name);
        GLint loc = glGetUniformLocation(m.program, n.c_str());
        m.locations.emplace(std::move(n), loc);
        return loc;
    }

    void apply_state(const MaterialState& st, bool builtin_blend = false) {
        if (st.blend) {
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            if (builtin_blend)
                // Alpha accumulates coverage, so a render target drawn over stays opaque where it was.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(gl_blend(st.src), gl_blend(st.dst));
        } else {
            glDisable(GL_BLEND);
        }
        if (st.depth == DepthTest::Off) {
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(gl_depth(st.depth));
        }
        if (st.cull_back_faces) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glFrontFace(GL_CCW);
        glDepthMask(depth_write ? GL_TRUE : GL_FALSE);
    }

    // Binds the program and everything the draw needs; returns false when the
    // material is gone.
    bool bind_material(std::uint32_t material_id, std::uint32_t texture_id, const glm::mat4& model) {
        MaterialRec* m = &builtin;
        if (material_id != 0) {
            auto it = materials.find(material_id);
            if (it == materials.end()) return false;
            m = &it->second;
        }
        glUseProgram(m->program);
        if (m == &builtin) {
            MaterialState st;
            st.blend = true;
            st.src = BlendFactor::SrcAlpha;
            st.dst = BlendFactor::OneMinusSrcAlpha;
            st.depth = camera_3d ? DepthTest::LessEqual : DepthTest::Off;
            apply_state(st, true);
        } else {
            apply_state(m->state);
        }
        glUniformMatrix4fv(m->model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix4fv(m->projection, 1, GL_FALSE, glm::value_ptr(view_projection));
        glActiveTexture(GL_TEXTURE0);
        GLuint tex = texture_id ? texture_gl(texture_id) : white;
        glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
        if (m->texture >= 0) glUniform1i(m->texture, 0);
        for (auto& [name, value] : m->uniforms) {
            GLint loc = location(*m, name);
            if (loc < 0) continue;
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, float>) glUniform1f(loc, v);
                    else if constexpr (std::is_same_v<T, glm::vec2>) glUniform2fv(loc, 1, glm::value_ptr(v));
                    else if constexpr (std::is_same_v<T, glm::vec3>) glUniform3fv(loc, 1, glm::value_ptr(v));
                    else if constexpr (std::is_same_v<T, glm::vec4>) glUniform4fv(loc, 1, glm::value_ptr(v));
                    else glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(v));
                },
                value);
        }
        GLint unit = 1;
        for (auto& [name, tex_id] : m->samplers) {
            GLint loc = location(*m, name);
            if (loc < 0) continue;
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            GLuint t = texture_gl(tex_id);
            glBindTexture(GL_TEXTURE_2D, t ? t : white);
            glUniform1i(loc, unit);
            ++unit;
        }
        glActiveTexture(GL_TEXTURE0);
        return true;
    }

    void draw_stream(std::span<const Vertex> v, std::span<const std::uint16_t> i, std::uint32_t material_id,
                     std::uint32_t texture_id, const glm::mat4& model) {
        if (i.empty()) return;
        if (!bind_material(material_id, texture_id, model)) return;
        glBindVertexArray(batch_vao);
        glBindBuffer(GL_ARRAY_BUFFER, batch_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size_bytes()), v.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i.size_bytes()), i.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(i.size()), GL_UNSIGNED_SHORT, nullptr);
        glBindVertexArray(0);
    }

    void flush() {
        if (!indices.empty()) draw_stream(vertices, indices, batch_material, batch_texture, batch_model);
        vertices.clear();
        indices.clear();
    }

    std::size_t vertex_limit() const {
        return std::min<std::size_t>(std::max<std::uint32_t>(config.draw_vertex_capacity, 4), 65536);
    }
    std::size_t index_limit() const { return std::max<std::uint32_t>(config.draw_index_capacity, 6); }

    // Makes room in the batch for a draw with this key; returns the base vertex.
    std::uint16_t reserve(std::uint32_t material_id, std::uint32_t texture_id, const glm::mat4& model,
                          std::size_t vertex_count, std::size_t index_count) {
        if (material_id != batch_material || texture_id != batch_texture || model != batch_model ||
            vertices.size() + vertex_count > vertex_limit() || indices.size() + index_count > index_limit()) {
            flush();
            batch_material = material_id;
            batch_texture = texture_id;
            batch_model = model;
        }
        return static_cast<std::uint16_t>(vertices.size());
    }

    void push_quad(std::uint32_t texture_id, const glm::vec2 corners[4], const glm::vec2 uvs[4], const Color& c) {
        std::uint16_t base = reserve(0, texture_id, glm::mat4(1.0f), 4, 6);
        Vertex v;
        v.color[0] = color_byte(c.r);
        v.color[1] = color_byte(c.g);
        v.color[2] = color_byte(c.b);
        v.color[3] = color_byte(c.a);
        for (int k = 0; k < 4; ++k) {
            v.position = glm::vec3(corners[k], 0.0f);
            v.texcoord = uvs[k];
            vertices.push_back(v);
        }
        for (std::uint16_t k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + k));
    }

    ShellFont* shell_font() {
        if (!font_tried) {
            font_tried = true;
            if (auto f = ShellFont::open(); f) font = std::move(*f);
        }
        return font.get();
    }
};

GlGpu::GlGpu(std::unique_ptr<State> state) : s_(std::move(state)) {}

GlGpu::~GlGpu() {
    // Font atlases hold textures of this Gpu.
    s_->font.reset();
    for (auto& [id, m] : s_->meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : s_->targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [id, t] : s_->textures) glDeleteTextures(1, &t.tex);
    for (auto& [key, shared] : s_->programs) glDeleteProgram(shared.program);
    glDeleteProgram(s_->builtin.program);
    glDeleteTextures(1, &s_->white);
    if (s_->fragment_query != 0) glDeleteQueries(1, &s_->fragment_query);
    glDeleteVertexArrays(1, &s_->batch_vao);
    glDeleteBuffers(1, &s_->batch_vbo);
    glDeleteBuffers(1, &s_->batch_ibo);
}

Result<std::unique_ptr<GlGpu>> GlGpu::create(const WindowConfig& config) {
    auto s = std::make_unique<State>();
    s->config = config;
    if (epoxy_gl_version() < 33) return make_error(fmt::format("OpenGL 3.3 is needed, the driver offers {}.{}",
                                                               epoxy_gl_version() / 10, epoxy_gl_version() % 10));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &s->max_texture);
    GLuint program = TRY(link_program(BUILTIN_VERTEX, BUILTIN_FRAGMENT).context("Built-in shader"));
    s->builtin.program = program;
    s->builtin.model = glGetUniformLocation(program, "Model");
    s->builtin.projection = glGetUniformLocation(program, "Projection");
    s->builtin.texture = glGetUniformLocation(program, "Texture");

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGenTextures(1, &s->white);
    glBindTexture(GL_TEXTURE_2D, s->white);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    apply_filter(TextureFilter::Nearest);

    glGenVertexArrays(1, &s->batch_vao);
    glGenBuffers(1, &s->batch_vbo);
    glGenBuffers(1, &s->batch_ibo);
    glBindVertexArray(s->batch_vao);
    glBindBuffer(GL_ARRAY_BUFFER, s->batch_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->batch_ibo);
    setup_vertex_layout();
    glBindVertexArray(0);
    s->vertices.reserve(s->vertex_limit());
    s->indices.reserve(s->index_limit());
    return std::unique_ptr<GlGpu>(new GlGpu(std::move(s)));
}

#define ORR_MAIN_THREAD() s_->thread.check(__func__)

void GlGpu::begin_frame(glm::uvec2 drawable_size, glm::uvec2 logical_size) {
    ORR_MAIN_THREAD();
    s_->drawable = glm::max(drawable_size, glm::uvec2(1));
    s_->logical = glm::max(logical_size, glm::uvec2(1));
    s_->depth_write = true;
    set_camera(Camera2d{});
}

void GlGpu::end_frame() {
    ORR_MAIN_THREAD();
    s_->flush();
}

std::uint32_t GlGpu::max_texture_size() const { return static_cast<std::uint32_t>(std::max(s_->max_texture, 1)); }

Result<Texture> GlGpu::create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba,
                                      const TextureOptions& options) {
    ORR_MAIN_THREAD();
    TRY(check_texture_data(width, height, rgba.size(), max_texture_size()));
    State::TextureRec rec{0, width, height, options.filter.value_or(s_->config.default_filter)};
    glGenTextures(1, &rec.tex);
    glBindTexture(GL_TEXTURE_2D, rec.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    GLint wrap = options.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    apply_filter(rec.filter);
    if (rec.filter == TextureFilter::LinearMipmapLinear) glGenerateMipmap(GL_TEXTURE_2D);
    std::uint32_t id = s_->next_id++;
    s_->textures[id] = rec;
    return make_texture(id, width, height);
}

Result<void> GlGpu::update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) {
    ORR_MAIN_THREAD();
    auto it = s_->textures.find(texture.id());
    if (it == s_->textures.end()) return make_error("Unknown texture");
    TRY(check_texture_data(it->second.width, it->second.height, rgba.size(), max_texture_size()));
    if (s_->batch_texture == texture.id()) s_->flush();
    glBindTexture(GL_TEXTURE_2D, it->second.tex);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(it->second.width),
                    static_cast<GLsizei>(it->second.height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (it->second.filter == TextureFilter::LinearMipmapLinear) glGenerateMipmap(GL_TEXTURE_2D);
    return ok();
}

void GlGpu::set_texture_filter(const Texture& texture, TextureFilter filter) {
    ORR_MAIN_THREAD();
    auto it = s_->textures.find(texture.id());
    if (it == s_->textures.end()) return;
    s_->flush();
    glBindTexture(GL_TEXTURE_2D, it->second.tex);
    apply_filter(filter);
    if (filter == TextureFilter::LinearMipmapLinear && it->second.filter != filter) glGenerateMipmap(GL_TEXTURE_2D);
    it->second.filter = filter;
}

Result<Image> GlGpu::read_texture(const Texture& texture) {
    ORR_MAIN_THREAD();
    auto it = s_->textures.find(texture.id());
    if (it == s_->textures.end()) return make_error("Unknown texture");
    s_->flush();
    Image image{it->second.width, it->second.height, {}};
    image.pixels.resize(std::size_t{image.width} * image.height * 4);
    glBindTexture(GL_TEXTURE_2D, it->second.tex);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

Result<Mesh> GlGpu::create_mesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices) {
    ORR_MAIN_THREAD();
    TRY(check_mesh_data(vertices, indices));
    State::MeshRec rec;
    glGenVertexArrays(1, &rec.vao);
    glGenBuffers(1, &rec.vbo);
    glGenBuffers(1, &rec.ibo);
    glBindVertexArray(rec.vao);
    glBindBuffer(GL_ARRAY_BUFFER, rec.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rec.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STATIC_DRAW);
    setup_vertex_layout();
    glBindVertexArray(0);
    rec.index_count = static_cast<std::uint32_t>(indices.size());
    std::uint32_t id = s_->next_id++;
    s_->meshes[id] = rec;
    return make_mesh(id, static_cast<std::uint32_t>(vertices.size()), rec.index_count);
}

Result<void> GlGpu::update_mesh(Mesh& mesh, std::span<const Vertex> vertices,
                                std::span<const std::uint16_t> indices) {
    ORR_MAIN_THREAD();
    auto it = s_->meshes.find(mesh.id());
    if (it == s_->meshes.end()) return make_error("Unknown mesh");
    TRY(check_mesh_data(vertices, indices));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_DYNAMIC_DRAW);
    glBindVertexArray(it->second.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->second.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    it->second.index_count = static_cast<std::uint32_t>(indices.size());
    set_mesh_counts(mesh, static_cast<std::uint32_t>(vertices.size()), it->second.index_count);
    return ok();
}

Result<RenderTarget> GlGpu::create_render_target(std::uint32_t width, std::uint32_t height) {
    ORR_MAIN_THREAD();
    if (width == 0 || height == 0 || width > max_texture_size() || height > max_texture_size())
        return make_error(fmt::format("Invalid render target size {} x {}", width, height));
    s_->flush();
    std::vector<std::uint8_t> blank(std::size_t{width} * height * 4, 0);
    Texture colour = TRY(create_texture(width, height, blank, {TextureFilter::Linear, TextureWrap::ClampToEdge}));
    State::TargetRec rec{0, 0, width, height};
    glGenFramebuffers(1, &rec.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, rec.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s_->texture_gl(colour.id()), 0);
    glGenRenderbuffers(1, &rec.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, rec.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rec.depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, s_->current_fbo);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &rec.fbo);
        glDeleteRenderbuffers(1, &rec.depth);
        return make_error(fmt::format("Render target incomplete (status 0x{:x})", status));
    }
    std::uint32_t id = s_->next_id++;
    s_->targets[id] = rec;
    return make_render_target(id, std::move(colour));
}

Result<Material> GlGpu::create_material(std::string_view vertex_source, std::string_view fragment_source,
                                        const MaterialState& state) {
    ORR_MAIN_THREAD();
    auto key = std::make_pair(std::string(vertex_source), std::string(fragment_source));
    auto shared = s_->programs.find(key);
    if (shared == s_->programs.end()) {
        auto program = link_program(vertex_source, fragment_source);
        if (!program && vertex_source.find("#version 100") != std::string_view::npos) {
            auto rewritten = link_program(rewrite_glsl_es_to_330(vertex_source, false),
                                          rewrite_glsl_es_to_330(fragment_source, true));
            if (rewritten) program = std::move(rewritten);
        }
        if (!program) return std::move(program).error();
        shared = s_->programs.emplace(std::move(key), State::SharedProgram{*program, 0}).first;
    }
    ++shared->second.users;
    State::MaterialRec rec;
    rec.program = shared->second.program;
    rec.shared = shared;
    rec.state = state;
    rec.model = glGetUniformLocation(rec.program, "Model");
    rec.projection = glGetUniformLocation(rec.program, "Projection");
    rec.texture = glGetUniformLocation(rec.program, "Texture");
    std::uint32_t id = s_->next_id++;
    s_->materials[id] = std::move(rec);
    return make_material(id);
}

void GlGpu::set_uniform(const Material& material, std::string_view name, const UniformValue& value) {
    ORR_MAIN_THREAD();
    auto it = s_->materials.find(material.id());
    if (it == s_->materials.end()) return;
    auto u = it->second.uniforms.find(name);
    if (u != it->second.uniforms.end() && u->second == value) return;
    if (s_->batch_material == material.id()) s_->flush();
    if (u == it->second.uniforms.end())
        it->second.uniforms.emplace(std::string(name), value);
    else
        u->second = value;
}

void GlGpu::set_sampler(const Material& material, std::string_view name, const Texture* texture) {
    ORR_MAIN_THREAD();
    auto it = s_->materials.find(material.id());
    if (it == s_->materials.end()) return;
    auto& samplers = it->second.samplers;
    auto found = samplers.find(name);
    const bool unchanged = texture ? found != samplers.end() && found->second == texture->id() : found == samplers.end();
    if (unchanged) return;
    if (s_->batch_material == material.id()) s_->flush();
    if (!texture) {
        if (found != samplers.end()) samplers.erase(found);
    } else if (found == samplers.end()) {
        samplers.emplace(std::string(name), texture->id());
    } else {
        found->second = texture->id();
    }
}

void GlGpu::set_material_state(const Material& material, const MaterialState& state) {
    ORR_MAIN_THREAD();
    auto it = s_->materials.find(material.id());
    if (it == s_->materials.end()) return;
    if (s_->batch_material == material.id()) s_->flush();
    it->second.state = state;
}

void GlGpu::set_camera(const Camera& camera) {
    ORR_MAIN_THREAD();
    s_->flush();
    const RenderTarget* target = nullptr;
    if (auto* c2 = std::get_if<Camera2d>(&camera)) target = c2->target;
    else if (auto* c3 = std::get_if<Camera3d>(&camera)) target = c3->render_target;
    else target = std::get<CameraMatrix>(camera).render_target;

    GLuint fbo = 0;
    glm::uvec2 viewport = s_->drawable;
    glm::vec2 space = glm::vec2(s_->logical);
    if (target) {
        auto it = s_->targets.find(target->id());
        if (it != s_->targets.end()) {
            fbo = it->second.fbo;
            viewport = {it->second.width, it->second.height};
            space = glm::vec2(viewport);
        }
    }
    s_->current_fbo = fbo;
    s_->current_viewport = viewport;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, static_cast<GLsizei>(viewport.x), static_cast<GLsizei>(viewport.y));

    if (std::holds_alternative<Camera2d>(camera)) {
        glm::mat4 m(1.0f);
        m[0][0] = 2.0f / space.x;
        m[1][1] = -2.0f / space.y;
        m[3][0] = -1.0f;
        m[3][1] = 1.0f;
        s_->view_projection = m;
        s_->camera_3d = false;
    } else if (auto* c3 = std::get_if<Camera3d>(&camera)) {
        s_->view_projection = camera_view_projection(*c3, space.x / space.y);
        s_->camera_3d = true;
    } else {
        s_->view_projection = std::get<CameraMatrix>(camera).view_projection;
        s_->camera_3d = true;
    }
}

glm::mat4 GlGpu::view_projection() const { return s_->view_projection; }

void GlGpu::clear(const Color& color) {
    ORR_MAIN_THREAD();
    s_->flush();
    glClearColor(color.r, color.g, color.b, color.a);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(s_->depth_write ? GL_TRUE : GL_FALSE);
}

void GlGpu::clear_depth() {
    ORR_MAIN_THREAD();
    s_->flush();
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(s_->depth_write ? GL_TRUE : GL_FALSE);
}

void GlGpu::set_depth_write(bool enabled) {
    ORR_MAIN_THREAD();
    s_->flush();
    s_->depth_write = enabled;
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void GlGpu::draw_quad(const QuadDraw& q) {
    ORR_MAIN_THREAD();
    std::uint32_t tex_id = 0;
    glm::vec2 size{1.0f, 1.0f};
    if (q.texture) {
        auto it = s_->textures.find(q.texture->id());
        if (it == s_->textures.end()) return;
        tex_id = q.texture->id();
        size = {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
    }
    Rect src = q.source;
    if (src.w == 0.0f || src.h == 0.0f) src = {0.0f, 0.0f, size.x, size.y};
    float u0 = src.x / size.x, u1 = (src.x + src.w) / size.x;
    float v0 = src.y / size.y, v1 = (src.y + src.h) / size.y;
    if (q.flip_x) std::swap(u0, u1);
    if (q.flip_y) std::swap(v0, v1);
    const glm::vec2 origin{q.dest.x + q.pivot.x, q.dest.y + q.pivot.y};
    const float c = std::cos(q.rotation), s = std::sin(q.rotation);
    auto place = [&](float x, float y) {
        glm::vec2 d{x - q.pivot.x, y - q.pivot.y};
        return origin + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    };
    const glm::vec2 corners[4] = {place(0, 0), place(0, q.dest.h), place(q.dest.w, q.dest.h), place(q.dest.w, 0)};
    const glm::vec2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    s_->push_quad(tex_id, corners, uvs, q.tint);
}

void GlGpu::fill_rect(const Rect& r, const Color& color) {
    ORR_MAIN_THREAD();
    const glm::vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
    const glm::vec2 uvs[4] = {};
    s_->push_quad(0, corners, uvs, color);
}

void GlGpu::draw_line(glm::vec2 from, glm::vec2 to, float thickness, const Color& color) {
    ORR_MAIN_THREAD();
    glm::vec2 d = to - from;
    const float length = length2(d);
    if (!(length > 0.0f)) return;
    glm::vec2 n = glm::vec2(-d.y, d.x) * (thickness * 0.5f / length);
    const glm::vec2 corners[4] = {from + n, from - n, to - n, to + n};
    const glm::vec2 uvs[4] = {};
    s_->push_quad(0, corners, uvs, color);
}

void GlGpu::draw_box(glm::vec3 centre, glm::vec3 size, const Color& color) {
    ORR_MAIN_THREAD();
    glm::vec3 h = size * 0.5f;
    Vertex v[8];
    for (int k = 0; k < 8; ++k) {
        v[k].position = centre + glm::vec3((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z);
        v[k].color[0] = color_byte(color.r);
        v[k].color[1] = color_byte(color.g);
        v[k].color[2] = color_byte(color.b);
        v[k].color[3] = color_byte(color.a);
    }
    // Counter-clockwise seen from outside.
    static constexpr std::uint16_t FACES[36] = {0, 2, 3, 0, 3, 1,  4, 5, 7, 4, 7, 6,  0, 1, 5, 0, 5, 4,
                                               2, 6, 7, 2, 7, 3,  0, 4, 6, 0, 6, 2,  1, 3, 7, 1, 7, 5};
    std::uint16_t base = s_->reserve(0, 0, glm::mat4(1.0f), 8, 36);
    s_->vertices.insert(s_->vertices.end(), v, v + 8);
    for (std::uint16_t i : FACES) s_->indices.push_back(static_cast<std::uint16_t>(base + i));
}

Result<void> GlGpu::draw_vertices(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                                  const DrawState& state) {
    ORR_MAIN_THREAD();
    TRY(check_mesh_data(vertices, indices));
    std::uint32_t material_id = state.material ? state.material->id() : 0;
    std::uint32_t texture_id = state.texture ? state.texture->id() : 0;
    if (vertices.size() > s_->vertex_limit() || indices.size() > s_->index_limit()) {
        // Larger than a batch: drawn on its own.
        s_->flush();
        s_->draw_stream(vertices, indices, material_id, texture_id, state.model);
        return ok();
    }
    std::uint16_t base = s_->reserve(material_id, texture_id, state.model, vertices.size(), indices.size());
    s_->vertices.insert(s_->vertices.end(), vertices.begin(), vertices.end());
    for (std::uint16_t i : indices) s_->indices.push_back(static_cast<std::uint16_t>(base + i));
    return ok();
}

void GlGpu::draw_mesh(const Mesh& mesh, const DrawState& state) {
    ORR_MAIN_THREAD();
    auto it = s_->meshes.find(mesh.id());
    if (it == s_->meshes.end() || it->second.index_count == 0) return;
    s_->flush();
    if (!s_->bind_material(state.material ? state.material->id() : 0, state.texture ? state.texture->id() : 0,
                           state.model))
        return;
    glBindVertexArray(it->second.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it->second.index_count), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
}

Result<void> GlGpu::draw_mesh_indices(const Mesh& mesh, std::span<const std::uint16_t> indices,
                                     const DrawState& state) {
    ORR_MAIN_THREAD();
    auto it = s_->meshes.find(mesh.id());
    if (it == s_->meshes.end()) return make_error("Unknown mesh");
    TRY(check_mesh_indices(mesh.vertex_count(), indices));
    if (indices.empty()) return ok();
    s_->flush();
    if (!s_->bind_material(state.material ? state.material->id() : 0, state.texture ? state.texture->id() : 0,
                           state.model))
        return ok();
    glBindVertexArray(it->second.vao);
    // The element binding belongs to the vertex array: the mesh's own goes back after the draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_->batch_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->second.ibo);
    glBindVertexArray(0);
    return ok();
}

void GlGpu::begin_fragment_count() {
    ORR_MAIN_THREAD();
    s_->flush();
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return;
    if (s_->fragment_query == 0) glGenQueries(1, &s_->fragment_query);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, s_->fragment_query);
    s_->fragment_counting = true;
}

std::optional<std::uint64_t> GlGpu::end_fragment_count() {
    ORR_MAIN_THREAD();
    s_->flush();
    if (!s_->fragment_counting) return std::nullopt;
    s_->fragment_counting = false;
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 count = 0;
    glGetQueryObjectui64v(s_->fragment_query, GL_QUERY_RESULT, &count);
    return std::uint64_t{count};
}

void GlGpu::set_rasterizer_discard(bool enabled) {
    ORR_MAIN_THREAD();
    s_->flush();
    if (enabled) glEnable(GL_RASTERIZER_DISCARD);
    else glDisable(GL_RASTERIZER_DISCARD);
}

void GlGpu::draw_text(std::string_view utf8, glm::vec2 position, float size, const Color& color) {
    ORR_MAIN_THREAD();
    ShellFont* font = s_->shell_font();
    if (!font) return;
    GlyphAtlas& atlas = font->atlas(ShellFont::pixel_size(size));
    std::u32string text = to_code_points(utf8);
    for (char32_t c : text) (void)font->glyph(atlas, c);
    if (!atlas.texture.valid()) {
        auto t = create_texture(FONT_ATLAS_SIZE, FONT_ATLAS_SIZE, atlas.rgba, {TextureFilter::Linear, TextureWrap::ClampToEdge});
        if (!t) return;
        atlas.texture = std::move(*t);
        atlas.dirty = false;
    } else if (atlas.dirty) {
        // Glyphs are only ever added, so batched quads stay valid after the upload.
        (void)update_texture(atlas.texture, atlas.rgba);
        atlas.dirty = false;
    }
    const float inv = 1.0f / static_cast<float>(FONT_ATLAS_SIZE);
    float pen = position.x;
    const float baseline = position.y + atlas.ascender;
    for (char32_t c : text) {
        const Glyph& g = font->glyph(atlas, c);
        if (g.in_atlas) {
            float x = std::round(pen + g.left), y = std::round(baseline - g.top);
            float w = static_cast<float>(g.width), h = static_cast<float>(g.height);
            const glm::vec2 corners[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
            float u0 = static_cast<float>(g.x) * inv, v0 = static_cast<float>(g.y) * inv;
            float u1 = static_cast<float>(g.x + g.width) * inv, v1 = static_cast<float>(g.y + g.height) * inv;
            const glm::vec2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
            s_->push_quad(atlas.texture.id(), corners, uvs, color);
        }
        pen += g.advance;
    }
}

TextMetrics GlGpu::measure_text(std::string_view utf8, float size) {
    ORR_MAIN_THREAD();
    ShellFont* font = s_->shell_font();
    return font ? font->measure(utf8, size) : TextMetrics{};
}

void GlGpu::flush() {
    ORR_MAIN_THREAD();
    s_->flush();
}

Result<Image> GlGpu::read_screen() {
    ORR_MAIN_THREAD();
    s_->flush();
    Image image{s_->drawable.x, s_->drawable.y, {}};
    image.pixels.resize(std::size_t{image.width} * image.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, s_->current_fbo);
    // GL rows run bottom up; one buffer, rows swapped in place.
    flip_rows_in_place(image.pixels, image.width, image.height);
    return image;
}

glm::uvec2 GlGpu::screen_size() const { return s_->drawable; }

void flip_rows_in_place(std::span<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height) {
    const std::size_t row = std::size_t{width} * 4;
    if (pixels.size() < row * height) return;
    for (std::uint32_t y = 0; y < height / 2; ++y) {
        auto top = pixels.begin() + static_cast<std::ptrdiff_t>(row * y);
        auto bottom = pixels.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y));
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
    }
}

void GlGpu::copy_screen_to_texture(const Texture& texture) {
    ORR_MAIN_THREAD();
    auto it = s_->textures.find(texture.id());
    if (it == s_->textures.end()) return;
    s_->flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindTexture(GL_TEXTURE_2D, it->second.tex);
    auto w = static_cast<GLsizei>(std::min(it->second.width, s_->drawable.x));
    auto h = static_cast<GLsizei>(std::min(it->second.height, s_->drawable.y));
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, s_->current_fbo);
}

void GlGpu::release_texture(std::uint32_t id) {
    auto it = s_->textures.find(id);
    if (it == s_->textures.end()) return;
    if (s_->batch_texture == id) s_->flush();
    glDeleteTextures(1, &it->second.tex);
    s_->textures.erase(it);
}

void GlGpu::release_mesh(std::uint32_t id) {
    auto it = s_->meshes.find(id);
    if (it == s_->meshes.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    s_->meshes.erase(it);
}

void GlGpu::release_render_target(std::uint32_t id) {
    auto it = s_->targets.find(id);
    if (it == s_->targets.end()) return;
    s_->flush();
    if (s_->current_fbo == it->second.fbo) {
        // Back to the screen rather than drawing into a deleted framebuffer.
        set_camera(Camera2d{});
    }
    glDeleteFramebuffers(1, &it->second.fbo);
    glDeleteRenderbuffers(1, &it->second.depth);
    s_->targets.erase(it);
}

void GlGpu::release_material(std::uint32_t id) {
    auto it = s_->materials.find(id);
    if (it == s_->materials.end()) return;
    if (s_->batch_material == id) s_->flush();
    auto shared = it->second.shared;
    if (--shared->second.users == 0) {
        glDeleteProgram(shared->second.program);
        s_->programs.erase(shared);
    }
    s_->materials.erase(it);
}

}  // namespace orr::platform
