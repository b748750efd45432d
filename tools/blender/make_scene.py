# A Blender scene with what an author's production holds, exported as glTF 2.0 and rendered by
# Blender itself, so that the engine's pictures of the same frames can be set beside Blender's:
# an animated hierarchy, a flying camera that banks, textured and coloured materials, point, spot
# and sun lights, linked duplicates, a mirrored object and a 60 000-face mesh.
#
#   blender -b --factory-startup --python tools/blender/make_scene.py -- OUT_DIR [cycles] [SECONDS...]
#
# Writes OUT_DIR/blender.glb and, for each time given (default 0 1 2 3), OUT_DIR/blender-T.png
# rendered at 640 x 480 with Workbench (its studio light: shapes and colours), or with Cycles
# (the scene's own lights), both with the Standard view transform, as the engine shows colours. Frame f of the animation is at f / 30 seconds. Blender's
# glTF exporter needs numpy (Debian: python3-numpy, which the blender package only recommends).

import math
import os
import sys

import bpy

FPS = 30


def arguments():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not args:
        sys.exit("usage: blender -b --factory-startup --python make_scene.py -- OUT_DIR [cycles]"
                 " [SECONDS...]")
    cycles = "cycles" in args
    times = [float(t) for t in args[1:] if t != "cycles"]
    return args[0], cycles, times or [0.0, 1.0, 2.0, 3.0]


def material(name, color, texture=None):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    mat.diffuse_color = (*color, 1.0)  # what Workbench shows
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*color, 1.0)
    bsdf.inputs["Roughness"].default_value = 0.6
    if texture is not None:
        node = mat.node_tree.nodes.new("ShaderNodeTexImage")
        node.image = texture
        mat.node_tree.links.new(node.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def checker_image():
    # A generated checker baked into pixels, so that the exporter writes it as a PNG.
    size = 64
    image = bpy.data.images.new("Checker", size, size)
    pixels = []
    for y in range(size):
        for x in range(size):
            on = ((x // 8) + (y // 8)) % 2 == 0
            pixels += [0.9, 0.8, 0.1, 1.0] if on else [0.1, 0.2, 0.7, 1.0]
    image.pixels = pixels
    image.file_format = "PNG"
    image.pack()
    return image


def keyframes(obj, path, frames_values):
    for frame, value in frames_values:
        setattr(obj, path, value)
        obj.keyframe_insert(data_path=path, frame=frame)
    if obj.animation_data and obj.animation_data.action:
        for curve in obj.animation_data.action.fcurves:
            for point in curve.keyframe_points:
                point.interpolation = "LINEAR"


def build():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 4 * FPS
    # Before the export: the exporter writes the camera's vertical angle for this shape.
    scene.render.resolution_x = 640
    scene.render.resolution_y = 480
    scene.render.resolution_percentage = 100

    red = material("Red", (0.8, 0.05, 0.05))
    green = material("Green", (0.1, 0.6, 0.1))
    grey = material("Ground", (0.5, 0.5, 0.5))
    checker = material("Checker", (1, 1, 1), checker_image())

    bpy.ops.mesh.primitive_plane_add(size=40, location=(0, 0, 0))
    ground = bpy.context.object
    ground.name = "Ground"
    ground.data.materials.append(grey)

    # The animated hierarchy: a hub turning once in four seconds with two arms that carry cubes.
    bpy.ops.object.empty_add(location=(0, 0, 1.5))
    hub = bpy.context.object
    hub.name = "Hub"
    keyframes(hub, "rotation_euler", [(0, (0, 0, 0)), (4 * FPS, (0, 0, 2 * math.pi))])
    for i, (mat, x) in enumerate([(red, 3.0), (checker, -3.0)]):
        bpy.ops.mesh.primitive_cube_add(size=1, location=(x, 0, 1.5))
        cube = bpy.context.object
        cube.name = "Arm%d" % i
        cube.data.materials.append(mat)
        cube.parent = hub
        cube.matrix_parent_inverse = hub.matrix_world.inverted()
        keyframes(cube, "scale", [(0, (1, 1, 1)), (2 * FPS, (1.5, 1.5, 1.5)), (4 * FPS, (1, 1, 1))])

    # Linked duplicates: three pillars sharing one mesh.
    bpy.ops.mesh.primitive_cylinder_add(radius=0.4, depth=3, location=(-6, 5, 1.5))
    pillar = bpy.context.object
    pillar.name = "Pillar0"
    pillar.data.materials.append(green)
    for i in range(1, 3):
        copy = pillar.copy()  # shares pillar.data
        copy.name = "Pillar%d" % i
        copy.location = (-6 + 6 * i, 5, 1.5)
        scene.collection.objects.link(copy)

    # A mirrored object: a wedge and its copy scaled by -1 on x.
    bpy.ops.mesh.primitive_cone_add(vertices=3, radius1=1, depth=2, location=(5, -4, 1))
    wedge = bpy.context.object
    wedge.name = "Wedge"
    wedge.rotation_euler = (0, math.radians(90), 0)
    wedge.data.materials.append(red)
    mirrored = wedge.copy()
    mirrored.data = wedge.data.copy()
    mirrored.name = "WedgeMirrored"
    mirrored.location = (-5, -4, 1)
    mirrored.scale = (-1, 1, 1)
    scene.collection.objects.link(mirrored)

    # A 60 000-face mesh: a subdivided grid folded into a wave.
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=246, y_subdivisions=246, size=8,
                                    location=(0, 10, 0.5))
    wave = bpy.context.object
    wave.name = "Wave"
    for vertex in wave.data.vertices:
        vertex.co.z = 0.5 * math.sin(vertex.co.x * 1.5) * math.cos(vertex.co.y * 1.5)
    wave.data.materials.append(checker)

    # Lights: a point, a spot aimed down at the hub, a sun.
    bpy.ops.object.light_add(type="POINT", location=(4, -4, 5))
    bpy.context.object.name = "Point"
    bpy.context.object.data.energy = 1000
    bpy.ops.object.light_add(type="SPOT", location=(0, 0, 8))
    spot = bpy.context.object
    spot.name = "Spot"
    spot.data.energy = 2000
    spot.data.spot_size = math.radians(50)
    bpy.ops.object.light_add(type="SUN", location=(0, 0, 10), rotation=(math.radians(40), 0,
                                                                        math.radians(30)))
    bpy.context.object.name = "Sun"
    bpy.context.object.data.energy = 2

    # The camera flies round the hub, banking into the turn.
    bpy.ops.object.camera_add(location=(0, -14, 5))
    camera = bpy.context.object
    camera.name = "Camera"
    camera.data.lens = 35
    for step in range(5):
        angle = step * math.pi / 8
        frame = step * FPS
        camera.location = (14 * math.sin(angle), -14 * math.cos(angle), 5 + step * 0.5)
        camera.rotation_euler = (math.radians(72), math.radians(10 * math.sin(angle * 2)), angle)
        camera.keyframe_insert(data_path="location", frame=frame)
        camera.keyframe_insert(data_path="rotation_euler", frame=frame)
    for curve in camera.animation_data.action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = "LINEAR"
    scene.camera = camera
    return scene


def export_and_render(scene, out_dir, cycles, seconds):
    os.makedirs(out_dir, exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=os.path.join(out_dir, "blender.glb"), export_format="GLB",
                              export_cameras=True, export_lights=True, export_animations=True,
                              export_yup=True)
    scene.view_settings.view_transform = "Standard"
    if cycles:
        scene.render.engine = "CYCLES"
        scene.cycles.device = "CPU"
        scene.cycles.samples = 32
        scene.cycles.use_denoising = False  # Debian's Blender has no denoiser
    else:
        scene.render.engine = "BLENDER_WORKBENCH"
        scene.display.shading.light = "STUDIO"
        scene.display.shading.color_type = "TEXTURE"
    for t in seconds:
        scene.frame_set(int(round(t * FPS)))
        scene.render.filepath = os.path.join(out_dir, "blender-%g.png" % t)
        bpy.ops.render.render(write_still=True)


if __name__ == "__main__":
    out, cycles, times = arguments()
    export_and_render(build(), out, cycles, times)
